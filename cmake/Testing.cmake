# Test helpers shared by every subsystem.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# sonar_add_gtest(NAME LABEL <label> SOURCES ... [LIBS ...])
# One GoogleTest binary registered as one CTest test carrying the subsystem label.
function(sonar_add_gtest name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # A scratch folder of its own (GoogleTest's TempDir()), so builds and test
  # runs side by side never share a file.
  set(tmp ${CMAKE_CURRENT_BINARY_DIR}/test-tmp/${name})
  file(MAKE_DIRECTORY ${tmp})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}"
      ENVIRONMENT_MODIFICATION "TEST_TMPDIR=set:${tmp}")
endfunction()

# sonar_qt_test_home(NAME LABEL <label> ENV <var>)
# A test fixture NAME that makes fresh runtime and configuration folders for
# Qt tests, and in <var> the environment that runs them offscreen with those.
function(sonar_qt_test_home name)
  cmake_parse_arguments(T "" "LABEL;ENV" "" ${ARGN})
  set(home ${CMAKE_CURRENT_BINARY_DIR}/qt-test-home)
  add_test(NAME ${name}
      COMMAND sh -c "rm -rf '${home}' && mkdir -p -m 700 '${home}/runtime' '${home}/config'")
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" FIXTURES_SETUP ${name})
  set(${T_ENV} "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${home}/runtime;XDG_CONFIG_HOME=${home}/config" PARENT_SCOPE)
endfunction()
