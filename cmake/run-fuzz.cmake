# Makes the seed corpus, then runs the fuzzer for a bounded time.
# -DFUZZER=... -DSEEDS=... -DCORPUS=... -DSECONDS=... [-DEXTRA_CORPUS=folder] [-DSAMPLES=files]
file(MAKE_DIRECTORY "${CORPUS}")
execute_process(COMMAND "${SEEDS}" "${CORPUS}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seed corpus not written (${rc})")
endif()
foreach(sample IN LISTS SAMPLES)
  if(EXISTS "${sample}")
    get_filename_component(name "${sample}" NAME)
    execute_process(COMMAND head -c 16384 "${sample}" OUTPUT_FILE "${CORPUS}/sample-${name}")
  else()
    message("sample absent, fuzzing without it: ${sample}")
  endif()
endforeach()
set(corpora "${CORPUS}")
if(EXTRA_CORPUS AND IS_DIRECTORY "${EXTRA_CORPUS}")
  list(APPEND corpora "${EXTRA_CORPUS}")  # read only: new inputs go to the first folder
elseif(EXTRA_CORPUS)
  message("sample absent, fuzzing without it: ${EXTRA_CORPUS}")
endif()
get_filename_component(artifacts "${CORPUS}" DIRECTORY)
execute_process(COMMAND "${FUZZER}" -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
    -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix=${artifacts}/ ${corpora}
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failure (${rc}); its input is in ${artifacts}")
endif()
