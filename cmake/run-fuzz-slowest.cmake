# Runs a fuzz target on each of the slowest inputs found for it, under the
# runner that times each input by the process's CPU clock (user + system,
# common/testing/fuzz_cpu_main.cpp), and fails when one takes more than its
# budget or the target fails on it. The budgets are four times the idle
# figures, grown by the runner as much as the machine's load slows a reference
# work: an input grown several-fold fails at once, a loaded machine does not.
# -DRUNNER=NAME_cpu -DSEEDS=NAME_seeds -DMAX_LEN=... -DWORK=... -DBUDGETS=name=ms,name=ms,...
# A name is an input the seed writer writes with --slowest FOLDER MAX_LEN, or a
# file's absolute path.
include(${CMAKE_CURRENT_LIST_DIR}/RunFolder.cmake)
sonar_run_folder(WORK "${WORK}")
execute_process(COMMAND "${SEEDS}" --slowest "${WORK}" ${MAX_LEN} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the slowest inputs were not written (${rc})")
endif()
set(args "")
string(REPLACE "," ";" budgets "${BUDGETS}")
foreach(entry IN LISTS budgets)
  if(NOT entry MATCHES "^(.+)=([0-9]+)$")
    message(FATAL_ERROR "not name=milliseconds: ${entry}")
  endif()
  set(input "${CMAKE_MATCH_1}")
  if(NOT IS_ABSOLUTE "${input}")
    set(input "${WORK}/${input}")
  endif()
  if(NOT EXISTS "${input}")
    message(FATAL_ERROR "input missing: ${input}")
  endif()
  file(SIZE "${input}" size)
  if(size GREATER MAX_LEN)
    message(FATAL_ERROR "${input} has ${size} bytes, more than -max_len=${MAX_LEN}")
  endif()
  list(APPEND args "${input}=${CMAKE_MATCH_2}")
endforeach()
execute_process(COMMAND "${RUNNER}" ${args} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the slowest inputs failed (${rc}); they are in ${WORK}")
endif()
file(REMOVE_RECURSE "${WORK}")
