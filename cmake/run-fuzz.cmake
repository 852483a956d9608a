# Makes the seed corpus, then runs the fuzzer for a bounded time.
# -DFUZZER=... -DSEEDS=... -DCORPUS=... -DSECONDS=... -DMAX_LEN=... [-DEXTRA_CORPUS=folder]
# [-DSAMPLES=paths inside the samples folder -DSAMPLES_DEFAULT=folder]
# The samples folder is $ENV{SONAR_SAMPLES_DIR}, or SAMPLES_DEFAULT.
file(MAKE_DIRECTORY "${CORPUS}")
execute_process(COMMAND "${SEEDS}" "${CORPUS}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seed corpus not written (${rc})")
endif()
set(corpora "${CORPUS}")  # new inputs go to the first folder; the others are only read
if(EXTRA_CORPUS)
  list(APPEND corpora "${EXTRA_CORPUS}")
endif()
# A sample's first 16 KB, or less where the inputs are bounded below that.
set(head_bytes 16384)
if(MAX_LEN LESS head_bytes)
  set(head_bytes ${MAX_LEN})
endif()
set(samples_dir "$ENV{SONAR_SAMPLES_DIR}")
if(samples_dir STREQUAL "")
  set(samples_dir "${SAMPLES_DEFAULT}")
endif()
if(SAMPLES AND NOT IS_DIRECTORY "${samples_dir}")
  message("samples folder absent, fuzzing from the build's seeds only: ${samples_dir}")
elseif(SAMPLES)
  foreach(sample IN LISTS SAMPLES)
    set(path "${samples_dir}/${sample}")
    if(IS_DIRECTORY "${path}")
      list(APPEND corpora "${path}")
    elseif(EXISTS "${path}")
      get_filename_component(name "${sample}" NAME)
      execute_process(COMMAND head -c ${head_bytes} "${path}" OUTPUT_FILE "${CORPUS}/sample-${name}" RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "sample not read (${rc}): ${path}")
      endif()
    else()
      message(FATAL_ERROR "sample missing: ${path}")
    endif()
  endforeach()
endif()
get_filename_component(artifacts "${CORPUS}" DIRECTORY)
# -timeout bounds one input. The slowest input found of any target
# (huge-float-7027.s7k, see s7k_fuzz_slowest) takes 0.5 s an execution under
# libFuzzer on an idle core (load 1 on 8 cores) once its process has run a few,
# 1.4 to 2.0 s as a process's first (the sanitizer's memory still to be
# mapped), and this build has been seen to run eight times slower at load 20:
# 20 s ends a hang well inside the entry's own timeout, never a legitimate
# input. -max_len is each target's (sonar_add_fuzz_test).
execute_process(COMMAND "${FUZZER}" -max_total_time=${SECONDS} -timeout=20 -max_len=${MAX_LEN} -rss_limit_mb=2048
    -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix=${artifacts}/ ${corpora}
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failure (${rc}); its input is in ${artifacts}")
endif()
