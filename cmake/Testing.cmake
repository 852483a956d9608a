# Test helpers shared by every subsystem.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# Real files from other systems, kept read-only next to the repository
# (../shared/samples), or wherever a run points SONAR_SAMPLES_DIR. Every test
# that reads one runs through cmake/needs-samples, which skips it (exit code
# SONAR_SKIP_RETURN_CODE) only when the samples folder itself is absent, before
# anything runs; a sample missing from a folder that is there fails the test.
# No output text ever turns a test into a skip.
get_filename_component(SONAR_SAMPLES_DEFAULT ${CMAKE_SOURCE_DIR}/../shared/samples ABSOLUTE)
set(SONAR_NEEDS_SAMPLES ${CMAKE_SOURCE_DIR}/cmake/needs-samples)
set(SONAR_SKIP_RETURN_CODE 77)

# Timeouts. Every TIMEOUT a test sets is in seconds of the normal build on a
# loaded two-core machine; tests that set none get SONAR_TEST_TIMEOUT (120: on
# two cores no such test took over 9 s in the normal build or 15 s in the
# sanitizer build). At the end of each folder every test's timeout is
# multiplied by SONAR_TIMEOUT_SCALE, which is larger for the sanitizer builds
# (several times slower), and bounded by SONAR_TIMEOUT_CAP. Keep TIMEOUT values
# whole numbers.
set(SONAR_TEST_TIMEOUT 120 CACHE STRING "Timeout in seconds of a test that sets none (normal build)")
if(SONAR_TSAN)
  set(_sonar_scale 10)
elseif(SONAR_SANITIZE)
  set(_sonar_scale 5)
else()
  set(_sonar_scale 1)
endif()
set(SONAR_TIMEOUT_SCALE ${_sonar_scale} CACHE STRING "Factor applied to every test timeout of this build")
# No scaled timeout passes this bound, so that a hung test is named and ended
# well inside CI's time.
set(SONAR_TIMEOUT_CAP 1200 CACHE STRING "Largest timeout in seconds of any test of this build")

function(_sonar_scale_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t IN LISTS tests)
    get_test_property(${t} TIMEOUT seconds)
    if(NOT seconds)
      set(seconds ${SONAR_TEST_TIMEOUT})
    endif()
    math(EXPR seconds "${seconds} * ${SONAR_TIMEOUT_SCALE}")
    if(seconds GREATER SONAR_TIMEOUT_CAP)
      set(seconds ${SONAR_TIMEOUT_CAP})
    endif()
    set_tests_properties(${t} PROPERTIES TIMEOUT ${seconds})
  endforeach()
endfunction()

# sonar_test_folder(): scales the timeouts of every test of the calling
# folder once it is read to its end. Every helper below calls it.
function(sonar_test_folder)
  get_property(deferred DIRECTORY PROPERTY SONAR_TIMEOUTS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY SONAR_TIMEOUTS_DEFERRED ON)
    cmake_language(DEFER CALL _sonar_scale_timeouts)
  endif()
endfunction()

# sonar_add_sample_test(NAME SAMPLES path... COMMAND command...)
# A test over the real samples (paths inside the samples folder, which
# "@SAMPLES@" in the command's arguments stands for): skipped when the folder
# is absent, failed when it is there without one of them.
function(sonar_add_sample_test name)
  cmake_parse_arguments(T "" "" "SAMPLES;COMMAND" ${ARGN})
  sonar_test_folder()
  add_test(NAME ${name} COMMAND ${SONAR_NEEDS_SAMPLES} ${T_SAMPLES} -- ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${SONAR_SKIP_RETURN_CODE})
endfunction()

# Runs a Qt test with runtime and configuration folders of its own process.
set(SONAR_QT_RUN ${CMAKE_SOURCE_DIR}/cmake/run-qt-test)

# Every GoogleTest binary's main: GoogleTest's, with a scratch folder of the
# process (TEST_TMPDIR) made inside the one CTest gives it. It fails a run
# that selects no test, and exits with SONAR_SKIP_RETURN_CODE when a test
# skipped and none failed (a failure wherever the entry has no SKIP_RETURN_CODE).
# Tests find the samples through common/testing/samples.h.
add_library(sonar_gtest_main STATIC ${CMAKE_SOURCE_DIR}/common/testing/gtest_scratch_main.cpp)
target_link_libraries(sonar_gtest_main PUBLIC GTest::gtest)
target_include_directories(sonar_gtest_main PUBLIC ${CMAKE_SOURCE_DIR}/common/testing)
target_compile_definitions(sonar_gtest_main PUBLIC SONAR_SAMPLES_DEFAULT="${SONAR_SAMPLES_DEFAULT}"
    PRIVATE SONAR_SKIP_RETURN_CODE=${SONAR_SKIP_RETURN_CODE})

# sonar_add_gtest(NAME LABEL <label> SOURCES ... [LIBS ...] [SAMPLE_TESTS filter]
#                 [CONDITION_TESTS test...] [CONDITIONAL] [QT])
# One GoogleTest binary registered as one CTest test carrying the subsystem
# label. SAMPLE_TESTS (a --gtest_filter pattern) names its tests that read
# the real samples: they run apart as the test NAME_samples, through
# cmake/needs-samples (skipped when the samples folder is absent).
# CONDITION_TESTS (full names, Suite.Test) are tests that skip when a real
# condition of the machine or the build is missing (a second file system, a
# large map, a build that makes whole-file blocks): each runs apart as the
# test NAME.Suite.Test, which CTest reports as skipped when it skipped (the
# test main's exit code 77), and is left out of the other entries, where a
# skip fails. CONDITIONAL: every test of the binary is such a test, and the
# one entry NAME runs them all.
# QT: run through ${SONAR_QT_RUN} (see sonar_qt_test_home).
function(sonar_add_gtest name)
  cmake_parse_arguments(T "QT;CONDITIONAL" "LABEL;SAMPLE_TESTS" "SOURCES;LIBS;CONDITION_TESTS" ${ARGN})
  sonar_test_folder()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} sonar_gtest_main GTest::gtest Threads::Threads)
  # Scratch files go to a folder of the process inside this one (see the main).
  set(tmp ${CMAKE_CURRENT_BINARY_DIR}/test-tmp/${name})
  file(MAKE_DIRECTORY ${tmp})
  set(tests ${name})
  set(run $<TARGET_FILE:${name}>)
  if(T_QT)
    set(run ${SONAR_QT_RUN} ${run})
  endif()
  # The tests the main entry leaves out.
  set(apart ${T_SAMPLE_TESTS} ${T_CONDITION_TESTS})
  list(JOIN apart ":" apart)
  list(JOIN T_CONDITION_TESTS ":" conditions)
  if(apart)
    add_test(NAME ${name} COMMAND ${run} --gtest_brief=1 --gtest_filter=-${apart})
  else()
    add_test(NAME ${name} COMMAND ${run} --gtest_brief=1)
  endif()
  if(T_SAMPLE_TESTS)
    set(filter ${T_SAMPLE_TESTS})
    if(conditions)
      set(filter ${filter}-${conditions})
    endif()
    sonar_add_sample_test(${name}_samples COMMAND ${run} --gtest_brief=1 --gtest_filter=${filter})
    list(APPEND tests ${name}_samples)
  endif()
  set(skippable "")
  if(T_CONDITIONAL)
    list(APPEND skippable ${name})
  endif()
  foreach(test IN LISTS T_CONDITION_TESTS)
    add_test(NAME ${name}.${test} COMMAND ${run} --gtest_brief=1 --gtest_filter=${test})
    list(APPEND skippable ${name}.${test})
  endforeach()
  list(APPEND tests ${skippable})
  set_tests_properties(${tests} PROPERTIES LABELS "${T_LABEL}"
      ENVIRONMENT_MODIFICATION "TEST_TMPDIR=set:${tmp}")
  if(skippable)
    set_tests_properties(${skippable} PROPERTIES SKIP_RETURN_CODE ${SONAR_SKIP_RETURN_CODE})
  endif()
endfunction()

# sonar_qt_test_home(NAME LABEL <label> ENV <var>)
# A test fixture NAME that makes the folder for the runtime and configuration
# folders of Qt tests, and in <var> the environment that runs them offscreen.
# Each Qt test runs through ${SONAR_QT_RUN}, which makes those folders per
# process inside it and removes its own: two tests never share settings, and
# no run removes a folder another run may be using.
# QTEST_FUNCTION_TIMEOUT (each test function's bound) follows the timeout scale.
function(sonar_qt_test_home name)
  cmake_parse_arguments(T "" "LABEL;ENV" "" ${ARGN})
  sonar_test_folder()
  set(home ${CMAKE_CURRENT_BINARY_DIR}/qt-test-home)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E make_directory ${home})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" FIXTURES_SETUP ${name})
  math(EXPR function_ms "120000 * ${SONAR_TIMEOUT_SCALE}")
  set(${T_ENV} "QT_QPA_PLATFORM=offscreen;SONAR_QT_HOME=${home};QTEST_FUNCTION_TIMEOUT=${function_ms}" PARENT_SCOPE)
endfunction()
