# sonar_run_folder(VAR BASE): makes a folder of this run inside BASE and sets
# VAR to it, so that scripts run at once never share one (CMake scripts have
# no process id of their own to name it by).
function(sonar_run_folder var base)
  file(MAKE_DIRECTORY "${base}")
  execute_process(COMMAND mktemp -d "${base}/run.XXXXXX" OUTPUT_VARIABLE dir
      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot make a folder in ${base}")
  endif()
  set(${var} "${dir}" PARENT_SCOPE)
endfunction()
