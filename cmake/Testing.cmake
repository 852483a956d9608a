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
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}")
endfunction()
