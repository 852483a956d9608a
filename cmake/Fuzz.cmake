# libFuzzer targets: built with clang++ as small projects of their own (the
# main build may use g++), and run by CTest for a bounded time. A fuzzer
# carries its own sanitizers, so it runs once, from the normal build: the
# sanitizer builds register no fuzz entry. clang++ is required (package
# clang): without it the normal build registers each fuzz entry all the same,
# as a test that fails naming it.
find_program(SONAR_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(SONAR_SANITIZE OR SONAR_TSAN)
  set(SONAR_FUZZ_ENTRIES OFF)
else()
  set(SONAR_FUZZ_ENTRIES ON)
endif()

# sonar_add_clang_missing_test(NAME LABEL label): the entry NAME of a program
# clang++ would have built, failing because it is not there.
function(sonar_add_clang_missing_test name)
  cmake_parse_arguments(C "" "LABEL" "" ${ARGN})
  add_test(NAME ${name} COMMAND sh -c "echo 'clang++ not found: ${name} was not built (package clang)' >&2; exit 1")
  set_tests_properties(${name} PROPERTIES LABELS ${C_LABEL})
endfunction()

# sonar_add_fuzz_test(NAME SOURCE_DIR dir LABEL label SECONDS n MAX_LEN bytes
#     SLOWEST name=ms... [EXTRA_CORPUS dir] [SAMPLES path...])
# SOURCE_DIR builds the programs NAME (the fuzzer) and NAME_seeds (writes the
# seed corpus into the folder it is given). SAMPLES are paths inside the
# samples folder (see Testing.cmake): the first 16 KB of each file joins the
# seeds (whole large files would slow every run), a folder is read as a corpus
# of its own. Without the samples folder the run fuzzes from the build's own
# seeds and says so; with it, a sample missing fails the test.
# MAX_LEN is the fuzzer's -max_len, no less than its largest seed (sample heads
# are cut to it). SOURCE_DIR also builds NAME_cpu, the target under a runner
# that times each input (common/testing/fuzz_cpu_main.cpp): the entry
# NAME_slowest runs it on each SLOWEST input (written by `NAME_seeds --slowest
# FOLDER MAX_LEN`, or an absolute path) and fails when one takes more
# milliseconds of CPU than given, four times its idle figure (the runner grows
# it when the machine's load slows a reference work; cmake/run-fuzz-slowest.cmake).
function(sonar_add_fuzz_test name)
  cmake_parse_arguments(F "" "SOURCE_DIR;LABEL;SECONDS;EXTRA_CORPUS;MAX_LEN" "SAMPLES;SLOWEST" ${ARGN})
  if(NOT F_MAX_LEN OR NOT F_SLOWEST)
    message(FATAL_ERROR "sonar_add_fuzz_test(${name}): MAX_LEN and SLOWEST are required")
  endif()
  sonar_test_folder()
  if(NOT SONAR_FUZZ_ENTRIES)
    return()
  endif()
  if(NOT SONAR_CLANGXX)
    message(STATUS "clang++ not found: the ${name} fuzz target is not built, its test fails")
    sonar_add_clang_missing_test(${name} LABEL ${F_LABEL})
    sonar_add_clang_missing_test(${name}_slowest LABEL ${F_LABEL})
    return()
  endif()
  include(ExternalProject)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  ExternalProject_Add(${name}_build
      SOURCE_DIR ${F_SOURCE_DIR}
      BINARY_DIR ${dir}
      CMAKE_ARGS -DCMAKE_CXX_COMPILER=${SONAR_CLANGXX} -DSONAR_SOURCE_DIR=${CMAKE_SOURCE_DIR}
      BUILD_COMMAND ${CMAKE_COMMAND} --build ${dir} -j 2
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND}
      -DFUZZER=${dir}/${name} -DSEEDS=${dir}/${name}_seeds
      -DCORPUS=${dir}/run/corpus -DSECONDS=${F_SECONDS} -DMAX_LEN=${F_MAX_LEN} "-DEXTRA_CORPUS=${F_EXTRA_CORPUS}"
      "-DSAMPLES=${F_SAMPLES}" -DSAMPLES_DEFAULT=${SONAR_SAMPLES_DEFAULT} -P ${CMAKE_SOURCE_DIR}/cmake/run-fuzz.cmake)
  # The fuzzing time, plus the seeds' writing and loading (2 to 4 s on two cores).
  math(EXPR timeout "${F_SECONDS} + 120")
  set_tests_properties(${name} PROPERTIES LABELS ${F_LABEL} TIMEOUT ${timeout})

  string(REPLACE ";" "," budgets "${F_SLOWEST}")
  add_test(NAME ${name}_slowest COMMAND ${CMAKE_COMMAND}
      -DRUNNER=${dir}/${name}_cpu -DSEEDS=${dir}/${name}_seeds -DMAX_LEN=${F_MAX_LEN} -DWORK=${dir}/slowest
      -DBUDGETS=${budgets} -P ${CMAKE_SOURCE_DIR}/cmake/run-fuzz-slowest.cmake)
  # The runner runs each input at least three times and for 3 s of CPU (a
  # reference work included), and stops at twice the budgets of three runs, 3 s
  # an input and 10 s (its CPU limit); a CPU second has taken up to 8 s of wall
  # time at load 20.
  set(cpu_ms 10000)
  foreach(entry IN LISTS F_SLOWEST)
    string(REGEX REPLACE "^.*=" "" ms "${entry}")
    math(EXPR cpu_ms "${cpu_ms} + 2 * 3 * ${ms} + 3000")
  endforeach()
  math(EXPR timeout "60 + ${cpu_ms} * 8 / 1000")
  set_tests_properties(${name}_slowest PROPERTIES LABELS ${F_LABEL} TIMEOUT ${timeout})
endfunction()
