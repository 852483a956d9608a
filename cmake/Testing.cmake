# Test helpers shared by every subsystem.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# Real files from other systems, kept read-only next to the repository
# (../shared/samples). A clone without them still passes: every test that
# reads one is a test of its own that CTest reports as skipped when it is absent.
get_filename_component(SONAR_SAMPLES_DIR ${CMAKE_SOURCE_DIR}/../shared/samples ABSOLUTE)
# What the sample tests print when they skip (GoogleTest's GTEST_SKIP messages,
# golden_test.cmake's SKIP_ABSENT, the Octave scripts), and the exit code of
# cmake/needs-samples.
set(SONAR_SAMPLE_SKIP_REGEX "sample absent: " "sample file absent: " "input absent, skipped: "
    "SKIPPED: real HAC sample not found")
set(SONAR_SKIP_RETURN_CODE 77)

# Timeouts. Every TIMEOUT a test sets is in seconds of the normal build on a
# loaded two-core machine; tests that set none get SONAR_TEST_TIMEOUT. At the
# end of each folder every test's timeout is multiplied by SONAR_TIMEOUT_SCALE,
# which is larger for the sanitizer builds (several times slower). Keep
# TIMEOUT values whole numbers.
set(SONAR_TEST_TIMEOUT 300 CACHE STRING "Timeout in seconds of a test that sets none (normal build)")
if(SONAR_TSAN)
  set(_sonar_scale 10)
elseif(SONAR_SANITIZE)
  set(_sonar_scale 5)
else()
  set(_sonar_scale 1)
endif()
set(SONAR_TIMEOUT_SCALE ${_sonar_scale} CACHE STRING "Factor applied to every test timeout of this build")

function(_sonar_scale_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t IN LISTS tests)
    get_test_property(${t} TIMEOUT seconds)
    if(NOT seconds)
      set(seconds ${SONAR_TEST_TIMEOUT})
    endif()
    math(EXPR seconds "${seconds} * ${SONAR_TIMEOUT_SCALE}")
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

# sonar_sample_test(TEST...): tests that read ../shared/samples, reported as
# skipped when they say a sample is absent (or exit with SONAR_SKIP_RETURN_CODE).
function(sonar_sample_test)
  set_tests_properties(${ARGN} PROPERTIES SKIP_REGULAR_EXPRESSION "${SONAR_SAMPLE_SKIP_REGEX}"
      SKIP_RETURN_CODE ${SONAR_SKIP_RETURN_CODE})
endfunction()

# sonar_add_sample_test(NAME SAMPLES path... COMMAND command...)
# A test that needs the given sample files or folders: skipped with a message
# naming the first one absent, run otherwise.
function(sonar_add_sample_test name)
  cmake_parse_arguments(T "" "" "SAMPLES;COMMAND" ${ARGN})
  sonar_test_folder()
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/cmake/needs-samples ${T_SAMPLES} -- ${T_COMMAND})
  sonar_sample_test(${name})
endfunction()

# Runs a Qt test with runtime and configuration folders of its own process.
set(SONAR_QT_RUN ${CMAKE_SOURCE_DIR}/cmake/run-qt-test)

# Every GoogleTest binary's main: GoogleTest's, with a scratch folder of the
# process (TEST_TMPDIR) made inside the one CTest gives it.
add_library(sonar_gtest_main STATIC ${CMAKE_SOURCE_DIR}/common/testing/gtest_scratch_main.cpp)
target_link_libraries(sonar_gtest_main PUBLIC GTest::gtest)

# sonar_add_gtest(NAME LABEL <label> SOURCES ... [LIBS ...] [SAMPLE_TESTS filter] [QT])
# One GoogleTest binary registered as one CTest test carrying the subsystem
# label. SAMPLE_TESTS (a --gtest_filter pattern) names its tests that read
# ../shared/samples: they run as the test NAME_samples, skipped without them.
# QT: run through ${SONAR_QT_RUN} (see sonar_qt_test_home).
function(sonar_add_gtest name)
  cmake_parse_arguments(T "QT" "LABEL;SAMPLE_TESTS" "SOURCES;LIBS" ${ARGN})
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
  if(T_SAMPLE_TESTS)
    add_test(NAME ${name} COMMAND ${run} --gtest_brief=1 --gtest_filter=-${T_SAMPLE_TESTS})
    add_test(NAME ${name}_samples COMMAND ${run} --gtest_brief=1 --gtest_filter=${T_SAMPLE_TESTS})
    sonar_sample_test(${name}_samples)
    list(APPEND tests ${name}_samples)
  else()
    add_test(NAME ${name} COMMAND ${run} --gtest_brief=1)
  endif()
  set_tests_properties(${tests} PROPERTIES LABELS "${T_LABEL}"
      ENVIRONMENT_MODIFICATION "TEST_TMPDIR=set:${tmp}")
endfunction()

# sonar_qt_test_home(NAME LABEL <label> ENV <var>)
# A test fixture NAME that makes a fresh folder for the runtime and
# configuration folders of Qt tests, and in <var> the environment that runs
# them offscreen. Each Qt test runs through ${SONAR_QT_RUN}, which makes those
# folders per process inside it: two tests never share settings.
# QTEST_FUNCTION_TIMEOUT (each test function's bound) follows the timeout scale.
function(sonar_qt_test_home name)
  cmake_parse_arguments(T "" "LABEL;ENV" "" ${ARGN})
  sonar_test_folder()
  set(home ${CMAKE_CURRENT_BINARY_DIR}/qt-test-home)
  add_test(NAME ${name} COMMAND sh -c "rm -rf '${home}' && mkdir -p '${home}'")
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" FIXTURES_SETUP ${name})
  math(EXPR function_ms "120000 * ${SONAR_TIMEOUT_SCALE}")
  set(${T_ENV} "QT_QPA_PLATFORM=offscreen;SONAR_QT_HOME=${home};QTEST_FUNCTION_TIMEOUT=${function_ms}" PARENT_SCOPE)
endfunction()
