# How CTest reports the tests over the real samples when the samples are not
# what they should be, and a GoogleTest binary that skips, fails or runs no
# test. Each case copies the registration of some real tests of this build
# (command and properties, from ctest --show-only=json-v1) into a CTest folder
# of its own, runs it with SONAR_SAMPLES_DIR pointing at a prepared folder,
# and requires the status of each test.
# -DCTEST=... -DBUILD=... -DWORK=... -DNEEDS=cmake/needs-samples
# -DPROBE=sample_skips_probe -DMODE=probe|damaged
# probe: the samples folder absent (every test skipped), present but empty
#   (every test failed, naming a sample), two tests that fail after saying a
#   sample is absent or exiting with the skip code (failed), and the probe
#   binary under the registrations of real GoogleTest entries: a skip for a
#   condition of the machine (skipped in an entry of its own, failed in a main
#   entry), a required tool that fails (failed), a filter that matches no test
#   (failed).
# damaged: a copy of the samples folder (links) with one file cut to half, one
#   with files removed (failed, naming them), and one with the 7k sample cut
#   to half. Needs the real samples.
# The build folder's own CTest records (Testing/Temporary, where LastTest.log
# holds the last run's output) are never touched: the registrations are read
# from a copy of its test files.
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/RunFolder.cmake)
sonar_run_folder(WORK "${WORK}")

# Copies the CTestTestfile.cmake of FOLDER (inside BUILD) and of every folder
# it lists, to the same place inside WORK/registrations.
function(copy_test_files folder)
  set(from "${BUILD}/${folder}/CTestTestfile.cmake")
  if(NOT EXISTS "${from}")
    return()
  endif()
  file(READ "${from}" text)
  file(WRITE "${WORK}/registrations/${folder}/CTestTestfile.cmake" "${text}")
  string(REGEX MATCHALL "subdirs\\(\"[^\"]+\"\\)" subs "${text}")
  foreach(sub IN LISTS subs)
    string(REGEX REPLACE "subdirs\\(\"([^\"]+)\"\\)" "\\1" sub "${sub}")
    copy_test_files("${folder}/${sub}")
  endforeach()
endfunction()
copy_test_files(".")
execute_process(COMMAND "${CTEST}" --test-dir "${WORK}/registrations" --show-only=json-v1
    OUTPUT_VARIABLE json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed (${rc})")
endif()
string(JSON count LENGTH "${json}" tests)
math(EXPR last "${count} - 1")
set(known "")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  list(APPEND known "${name}")
  set(index_${name} ${i})
endforeach()

# The properties that decide how a test runs and how its end is judged.
set(kept ENVIRONMENT SKIP_RETURN_CODE SKIP_REGULAR_EXPRESSION PASS_REGULAR_EXPRESSION
    FAIL_REGULAR_EXPRESSION WILL_FAIL WORKING_DIRECTORY TIMEOUT)

function(bracket out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

# registration(OUT NAME [AS TEST] [COMMAND arg...]): NAME's add_test and
# properties; with COMMAND, NAME's properties on a test TEST (by default
# "<NAME>_probe"; a name ending in "_probe") that runs COMMAND.
function(registration out name)
  cmake_parse_arguments(R "" "AS" "COMMAND" ${ARGN})
  if(NOT DEFINED index_${name})
    message(FATAL_ERROR "no test ${name} in this build")
  endif()
  set(i ${index_${name}})
  set(test ${name})
  set(args "")
  if(R_COMMAND)
    set(test ${name}_probe)
    if(R_AS)
      set(test ${R_AS})
    endif()
    foreach(a IN LISTS R_COMMAND)
      bracket(q "${a}")
      string(APPEND args " ${q}")
    endforeach()
  else()
    string(JSON n LENGTH "${json}" tests ${i} command)
    math(EXPR n "${n} - 1")
    foreach(k RANGE ${n})
      string(JSON a GET "${json}" tests ${i} command ${k})
      bracket(q "${a}")
      string(APPEND args " ${q}")
    endforeach()
  endif()
  bracket(qname "${test}")
  set(text "add_test(${qname}${args})\n")
  string(JSON np LENGTH "${json}" tests ${i} properties)
  math(EXPR np "${np} - 1")
  set(props "")
  foreach(k RANGE ${np})
    string(JSON pname GET "${json}" tests ${i} properties ${k} name)
    if(NOT pname IN_LIST kept)
      continue()
    endif()
    string(JSON ptype TYPE "${json}" tests ${i} properties ${k} value)
    set(value "")
    if(ptype STREQUAL "ARRAY")
      string(JSON nv LENGTH "${json}" tests ${i} properties ${k} value)
      math(EXPR nv "${nv} - 1")
      foreach(v RANGE ${nv})
        string(JSON item GET "${json}" tests ${i} properties ${k} value ${v})
        list(APPEND value "${item}")
      endforeach()
    else()
      string(JSON value GET "${json}" tests ${i} properties ${k} value)
    endif()
    bracket(q "${value}")
    string(APPEND props " ${pname} ${q}")
  endforeach()
  if(props)
    string(APPEND text "set_tests_properties(${qname} PROPERTIES${props})\n")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# expect(CASE SAMPLES_DIR "name:status[:text]"...): runs the tests in a CTest
# folder of their own; status is Passed, Failed or Skipped as CTest prints it,
# text a string the run's output (CTest's, or the folder's LastTest.log, which
# holds a skipped test's output) must hold.
set(failures 0)
function(expect case samples)
  set(dir "${WORK}/${case}")
  file(MAKE_DIRECTORY "${dir}/tmp")
  set(file "")
  foreach(spec IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${spec}")
    list(GET parts 0 name)
    if(name MATCHES "_probe$")
      continue()  # written by the caller
    endif()
    registration(text ${name})
    string(APPEND file "${text}")
  endforeach()
  file(APPEND "${dir}/CTestTestfile.cmake" "${file}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "SONAR_SAMPLES_DIR=${samples}" "TEST_TMPDIR=${dir}/tmp"
      "${CTEST}" --test-dir "${dir}" --output-on-failure --no-tests=error
      OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(log "")
  if(EXISTS "${dir}/Testing/Temporary/LastTest.log")
    file(READ "${dir}/Testing/Temporary/LastTest.log" log)
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  foreach(spec IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${spec}")
    list(GET parts 0 name)
    list(GET parts 1 status)
    set(seen "")
    foreach(line IN LISTS lines)
      string(FIND "${line}" ": ${name} ." at)
      if(at GREATER -1 AND line MATCHES "Test +#")
        if(line MATCHES "Skipped")
          set(seen Skipped)
        elseif(line MATCHES "Passed")
          set(seen Passed)
        else()
          set(seen Failed)
        endif()
      endif()
    endforeach()
    if(NOT seen STREQUAL status)
      message("${case}: ${name} reported '${seen}', expected ${status}")
      math(EXPR failures "${failures} + 1")
    endif()
    list(LENGTH parts np)
    if(np GREATER 2)
      list(GET parts 2 needle)
      string(FIND "${out}${log}" "${needle}" at)
      if(at EQUAL -1)
        message("${case}: ${name}'s output does not name ${needle}")
        math(EXPR failures "${failures} + 1")
      endif()
    endif()
  endforeach()
  if(failures GREATER 0)
    message("---- ctest output of ${case}:\n${out}${err}")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# The tests over the real samples, one of each kind: GoogleTest, golden
# transcript, Octave script, the samples given as arguments.
set(sample_tests em_reader_test_samples em_view_test_samples
    "em_golden_nbp1403-filtered-em120.mb56" s7k_golden_sample xtf_test_samples
    hacbind_real_sample_octave max_claims_samples)
set(nbp "nbp1403-filtered-em120.mb56.all")

if(MODE STREQUAL "probe")
  # No samples folder: skipped, before anything runs.
  list(TRANSFORM sample_tests APPEND ":Skipped" OUTPUT_VARIABLE specs)
  expect(absent "${WORK}/no-such-folder" ${specs})

  # A samples folder without the files: failed.
  file(MAKE_DIRECTORY "${WORK}/empty-samples")
  set(named em_reader_test_samples hacbind_real_sample_octave)
  set(others ${sample_tests})
  list(REMOVE_ITEM others ${named})
  list(TRANSFORM others APPEND ":Failed" OUTPUT_VARIABLE specs)
  list(APPEND specs "em_reader_test_samples:Failed:all/0200_MBES_EM122_20150203_010431_Supporter_GA4430.all"
      "hacbind_real_sample_octave:Failed:hac/D20150510-T202221.hac")
  if(xtf_fuzz IN_LIST known)
    list(APPEND specs "xtf_fuzz:Failed:scotsman-iver2.xtf")
  endif()
  # A test that says a sample is absent, or exits with the skip code, after it
  # ran: failed, with the properties of a real sample test.
  registration(probe em_reader_test_samples COMMAND "${NEEDS}" -- sh -c
      "echo 'samples folder absent: x (skipped)'\necho 'sample absent: x'\necho 'SKIPPED: x'\nexit 1")
  registration(probe77 em_view_test_samples COMMAND "${NEEDS}" -- sh -c "echo 'sample absent: x'\nexit 77")
  file(WRITE "${WORK}/empty/CTestTestfile.cmake" "${probe}${probe77}")
  list(APPEND specs em_reader_test_samples_probe:Failed em_view_test_samples_probe:Failed)
  expect(empty "${WORK}/empty-samples" ${specs})

  # The probe binary under the registration of a test that skips for a
  # condition of the machine (an entry of its own) and of a binary's main
  # entry: a skip is reported as such only in the former; a required tool
  # that fails fails its entry, also beside a skip; a run of no test fails.
  set(machine imaging_system_queries_test.Relocate.CopiesAcrossFileSystems)
  set(main tarsil_signal_test)
  set(tool_false ${CMAKE_COMMAND} -E env SONAR_PROBE_TOOL=false "${PROBE}" --gtest_brief=1)
  set(tool_true ${CMAKE_COMMAND} -E env SONAR_PROBE_TOOL=true "${PROBE}" --gtest_brief=1)
  registration(skip ${machine} AS machine_skip_probe
      COMMAND "${PROBE}" --gtest_brief=1 --gtest_filter=Probe.MachineCondition)
  registration(skip_main ${main} AS main_entry_skip_probe
      COMMAND "${PROBE}" --gtest_brief=1 --gtest_filter=Probe.MachineCondition)
  registration(tool ${machine} AS failing_tool_probe COMMAND ${tool_false} --gtest_filter=Probe.*)
  registration(tool_ok ${main} AS working_tool_probe COMMAND ${tool_true} --gtest_filter=Probe.RequiredTool)
  registration(none ${main} AS no_test_probe COMMAND ${tool_true} --gtest_filter=Probe.NoSuchTest)
  file(WRITE "${WORK}/binary/CTestTestfile.cmake" "${skip}${skip_main}${tool}${tool_ok}${none}")
  expect(binary "${WORK}/no-such-folder" "machine_skip_probe:Skipped:no probe condition on this machine"
      main_entry_skip_probe:Failed "failing_tool_probe:Failed:required tool false failed"
      working_tool_probe:Passed "no_test_probe:Failed:no test matches")
elseif(MODE STREQUAL "damaged")
  set(real "$ENV{SONAR_SAMPLES_DIR}")
  if(NOT IS_DIRECTORY "${real}")
    message(FATAL_ERROR "SONAR_SAMPLES_DIR is not a folder: '${real}'")
  endif()
  # Links to every sample, but for those changed.
  function(copy_samples dest)
    file(GLOB_RECURSE files RELATIVE "${real}" "${real}/*")
    foreach(f IN LISTS files)
      get_filename_component(d "${dest}/${f}" DIRECTORY)
      file(MAKE_DIRECTORY "${d}")
      if(NOT f IN_LIST ARGN)
        file(CREATE_LINK "${real}/${f}" "${dest}/${f}" SYMBOLIC)
      endif()
    endforeach()
  endfunction()
  # cut_sample(DEST FILE): DEST with FILE cut to half its size.
  function(cut_sample dest cut)
    copy_samples("${dest}" ${cut})
    file(SIZE "${real}/${cut}" size)
    math(EXPR half "${size} / 2")
    execute_process(COMMAND head -c ${half} "${real}/${cut}" OUTPUT_FILE "${dest}/${cut}")
    file(SIZE "${dest}/${cut}" written)
    if(NOT written EQUAL half)
      message(FATAL_ERROR "the cut sample has ${written} bytes, not ${half}")
    endif()
  endfunction()
  cut_sample("${WORK}/cut-samples" all/0200_MBES_EM122_20150203_010431_Supporter_GA4430.all)
  expect(cut "${WORK}/cut-samples" em_reader_test_samples:Failed em_view_test_samples:Failed)

  # The 7k sample's refusal reads the same from half of it: its frames do not.
  set(s7k s7k/TN136HS.309.snipped.mb88.s7k)
  cut_sample("${WORK}/cut-s7k-samples" ${s7k})
  expect(cut-s7k "${WORK}/cut-s7k-samples" s7k_reader_test_samples:Failed)

  copy_samples("${WORK}/missing-samples" all/${nbp} ${s7k})
  set(specs "em_reader_test_samples:Failed:${nbp}" "em_view_test_samples:Failed:${nbp}"
      "em_golden_nbp1403-filtered-em120.mb56:Failed:${nbp}" "cross_format_samples:Failed:${nbp}"
      "s7k_golden_sample:Failed:TN136HS.309.snipped.mb88.s7k" "xtf_test_samples:Passed")
  if(s7k_fuzz IN_LIST known)
    list(APPEND specs "s7k_fuzz:Failed:TN136HS.309.snipped.mb88.s7k")
  endif()
  expect(missing "${WORK}/missing-samples" ${specs})
else()
  message(FATAL_ERROR "MODE must be probe or damaged")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} sample test(s) reported wrongly")
endif()
file(REMOVE_RECURSE "${WORK}")
message("every sample test reported as expected")
