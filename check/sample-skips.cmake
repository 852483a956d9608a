# How CTest reports the tests over the real samples when the samples are not
# what they should be, and a GoogleTest binary that skips, fails or runs no
# test. Each case copies the registration of some real tests of this build
# (command and properties, from ctest --show-only=json-v1) into a CTest folder
# of its own, runs it with SONAR_SAMPLES_DIR pointing at a prepared folder,
# and requires the status of each test.
# -DCTEST=... -DBUILD=... -DSOURCE=... -DWORK=... -DNEEDS=cmake/needs-samples
# -DPROBE=sample_skips_probe -DREFUSE_WARMING=refuse-page-warming
# -DSANITIZE=ON|OFF -DFUZZ=ON|OFF (the build registers fuzz entries) -DMODE=probe|damaged
# probe: the samples folder absent (every test skipped), present but empty
#   (every test failed, naming a sample), two tests that fail after saying a
#   sample is absent or exiting with the skip code (failed), and the probe
#   binary under the registrations of real GoogleTest entries: a skip for a
#   condition of the machine (skipped in an entry of its own, failed in a main
#   entry), a required tool that fails (failed), a filter that matches no test
#   (failed); real tests with a required tool that runs and fails first on
#   their PATH (octave-cli, pdfinfo, pdftotext, localedef: failed, naming its
#   package), the test locale made again over an empty folder, a second file
#   system that is the first, a kernel that refuses to warm pages (or, in the
#   sanitizer build, a build that warms none: skipped), and max-claims given
#   empty samples or random bytes for the XTF one (failed, naming them).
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
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  set(index_${name} ${i})
endforeach()

# The properties that decide how a test runs and how its end is judged.
set(kept ENVIRONMENT SKIP_RETURN_CODE SKIP_REGULAR_EXPRESSION PASS_REGULAR_EXPRESSION
    FAIL_REGULAR_EXPRESSION WILL_FAIL WORKING_DIRECTORY TIMEOUT)

function(bracket out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

# registration(OUT NAME [AS TEST] [COMMAND arg...] [PREFIX arg...] [APPEND arg...]):
# NAME's add_test and properties; with COMMAND, NAME's properties on a test
# TEST (by default "<NAME>_probe"; a name ending in "_probe") that runs
# COMMAND; with PREFIX or APPEND, on a test TEST that runs NAME's own command
# after the PREFIX arguments (a wrapper, "cmake -E env PATH=shims:...") and
# before the APPEND arguments.
function(registration out name)
  cmake_parse_arguments(R "" "AS" "COMMAND;PREFIX;APPEND" ${ARGN})
  if(NOT DEFINED index_${name})
    message(FATAL_ERROR "no test ${name} in this build")
  endif()
  # The test's own object: reading from it, not from the whole listing, keeps each read short.
  string(JSON t GET "${json}" tests ${index_${name}})
  set(test ${name})
  set(args "")
  if(R_COMMAND OR R_PREFIX OR R_APPEND)
    set(test ${name}_probe)
    if(R_AS)
      set(test ${R_AS})
    endif()
  endif()
  set(command ${R_COMMAND})
  if(NOT R_COMMAND)
    set(command ${R_PREFIX})
    string(JSON n LENGTH "${t}" command)
    math(EXPR n "${n} - 1")
    foreach(k RANGE ${n})
      string(JSON a GET "${t}" command ${k})
      list(APPEND command "${a}")
    endforeach()
    list(APPEND command ${R_APPEND})
  endif()
  foreach(a IN LISTS command)
    bracket(q "${a}")
    string(APPEND args " ${q}")
  endforeach()
  bracket(qname "${test}")
  set(text "add_test(${qname}${args})\n")
  string(JSON np LENGTH "${t}" properties)
  math(EXPR np "${np} - 1")
  set(props "")
  foreach(k RANGE ${np})
    string(JSON pname GET "${t}" properties ${k} name)
    if(NOT pname IN_LIST kept)
      continue()
    endif()
    string(JSON ptype TYPE "${t}" properties ${k} value)
    set(value "")
    if(ptype STREQUAL "ARRAY")
      string(JSON nv LENGTH "${t}" properties ${k} value)
      math(EXPR nv "${nv} - 1")
      foreach(v RANGE ${nv})
        string(JSON item GET "${t}" properties ${k} value ${v})
        list(APPEND value "${item}")
      endforeach()
    else()
      string(JSON value GET "${t}" properties ${k} value)
    endif()
    bracket(q "${value}")
    string(APPEND props " ${pname} ${q}")
  endforeach()
  if(props)
    string(APPEND text "set_tests_properties(${qname} PROPERTIES${props})\n")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# expect(CASE SAMPLES_DIR "name:status[:text[|text...]]"...): runs the tests in
# a CTest folder of their own; status is Passed, Failed or Skipped as CTest
# prints it, each text (which may hold ':') a string that the test's own output
# in the folder's LastTest.log must hold.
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
    # The test's own part of the log: from its start to its end time.
    set(own "")
    string(FIND "${log}" "Testing: ${name}\n" from)
    if(from GREATER -1)
      string(SUBSTRING "${log}" ${from} -1 own)
      string(FIND "${own}" "\"${name}\" end time" to)
      if(to GREATER -1)
        string(SUBSTRING "${own}" 0 ${to} own)
      endif()
    endif()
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
    string(REGEX MATCH "^[^:]*:[^:]*:(.*)$" texts "${spec}")
    if(texts)
      string(REPLACE "|" ";" needles "${CMAKE_MATCH_1}")
      foreach(needle IN LISTS needles)
        string(FIND "${own}" "${needle}" at)
        if(at EQUAL -1)
          message("${case}: ${name}'s output does not name ${needle}")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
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
  if(FUZZ)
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

  # Required tools that run and fail, put first on the PATH of a real test.
  function(shim dir tool body)
    file(WRITE "${WORK}/shims/${dir}/${tool}" "#!/bin/sh\n${body}\n")
    file(CHMOD "${WORK}/shims/${dir}/${tool}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endfunction()
  function(on_path out dir)
    set(${out} ${CMAKE_COMMAND} -E env "PATH=${WORK}/shims/${dir}:$ENV{PATH}" PARENT_SCOPE)
  endfunction()
  shim(octave-silent octave-cli "exit 0")
  shim(octave-error octave-cli "echo 'error: the script was never run'\nexit 0")
  shim(octave-fails octave-cli "exit 1")
  shim(pdftotext-fails pdftotext "exit 1")
  shim(pdftotext-silent pdftotext "exit 0")
  shim(pdfinfo-fails pdfinfo "exit 1")
  # localedef without its sources: an empty folder left, exit 4.
  shim(localedef-empty localedef "for a; do last=$a; done\nmkdir -p \"$last\"\nexit 4")

  # An octave-cli that exits without running the script.
  set(octave "")
  foreach(kind silent error fails)
    on_path(path octave-${kind})
    registration(r seabat_centroid_octave AS octave_${kind}_probe PREFIX ${path})
    string(APPEND octave "${r}")
  endforeach()
  on_path(path octave-silent)
  registration(r tarsil_signal_test AS octave_numbers_probe PREFIX ${path}
      APPEND --gtest_filter=Signal.HanningMatchesOctave)
  string(APPEND octave "${r}")
  file(WRITE "${WORK}/octave/CTestTestfile.cmake" "${octave}")
  expect(octave "${WORK}/no-such-folder" "octave_silent_probe:Failed:octave-cli exited 0 without running|(package octave)"
      "octave_error_probe:Failed:octave-cli exited 0 without running|(package octave)"
      "octave_fails_probe:Failed:octave-cli exited 1 without running|(package octave)"
      "octave_numbers_probe:Failed:octave-cli exited 0 and printed no numbers")

  # pdfinfo and pdftotext that fail or print nothing, under the print tests.
  set(print "")
  foreach(row "pdftotext-fails;printsToPdfWithJobNameAndOneInchMargins;printedLinesKeepThePanesTabStops"
              "pdftotext-silent;printsToPdfWithJobNameAndOneInchMargins" "pdfinfo-fails;anEmptyPanePrintsOnePage")
    list(POP_FRONT row kind)
    on_path(path ${kind})
    registration(r daskel_shell_test AS ${kind}_probe PREFIX ${path} APPEND ${row})
    string(APPEND print "${r}")
  endforeach()
  file(WRITE "${WORK}/print/CTestTestfile.cmake" "${print}")
  expect(print "${WORK}/no-such-folder" "pdftotext-fails_probe:Failed:pdftotext exited 1|(package poppler-utils)"
      "pdftotext-silent_probe:Failed:pdftotext exited 0|(package poppler-utils)"
      "pdfinfo-fails_probe:Failed:pdfinfo exited 1|(package poppler-utils)")

  # The test locale: localedef failing keeps nothing; a real one replaces an
  # empty folder, and the locale test reads it (never build/viewer/locales,
  # which the build's own locale test reads meanwhile).
  set(make_locale ${SOURCE}/viewer/make-test-locale)
  set(locales "${WORK}/locale-broken/locales")
  on_path(path localedef-empty)
  registration(r daskel_make_locale COMMAND ${path} ${make_locale} ${locales})
  file(WRITE "${WORK}/locale-broken/CTestTestfile.cmake" "${r}")
  expect(locale-broken "${WORK}/no-such-folder" "daskel_make_locale_probe:Failed:made no working locale|package locales")
  if(EXISTS "${locales}/de_DE.utf8")
    message("locale-broken: the failed locale is left in ${locales}")
    math(EXPR failures "${failures} + 1")
  endif()
  set(locales "${WORK}/locale-remade/locales")
  file(MAKE_DIRECTORY "${locales}/de_DE.utf8")
  registration(make daskel_make_locale COMMAND ${make_locale} ${locales})
  registration(core daskel_core_test PREFIX ${CMAKE_COMMAND} -E env "LOCPATH=${locales}")
  file(WRITE "${WORK}/locale-remade/CTestTestfile.cmake"
      "${make}${core}set_tests_properties(daskel_core_test_probe PROPERTIES DEPENDS daskel_make_locale_probe)\n")
  expect(locale-remade "${WORK}/no-such-folder" daskel_make_locale_probe:Passed daskel_core_test_probe:Passed)

  # The move across file systems where the second folder is on the same one.
  file(MAKE_DIRECTORY "${WORK}/second-fs/tmp")
  registration(r imaging_system_queries_octave.CopiesAcrossFileSystems AS same_fs_probe
      PREFIX ${CMAKE_COMMAND} -E env "SONAR_SECOND_FS_DIR=${WORK}" "TMPDIR=${WORK}/second-fs/tmp")
  file(WRITE "${WORK}/second-fs/CTestTestfile.cmake" "${r}")
  expect(second-fs "${WORK}/no-such-folder" "same_fs_probe:Skipped:no second file system at ${WORK}")

  # Pages warmed: not in the sanitizer build; elsewhere, not under a kernel
  # that refuses the advice (a seccomp filter plays one).
  set(warming record_store_test s7k_reader_test.C7kHandler.LargeFileReadWarmsPages)
  set(warm "")
  set(specs "")
  foreach(test IN LISTS warming)
    if(SANITIZE)
      list(APPEND specs "${test}:Skipped:pages are not warmed in this build")
    else()
      registration(r ${test} PREFIX ${REFUSE_WARMING} AS ${test}_probe)
      list(APPEND specs "${test}_probe:Skipped:the kernel refuses MADV_POPULATE_WRITE")
      string(APPEND warm "${r}")
    endif()
  endforeach()
  file(WRITE "${WORK}/warming/CTestTestfile.cmake" "${warm}")
  expect(warming "${WORK}/no-such-folder" ${specs})

  # The samples given to max-claims, empty, and random bytes in place of the XTF file.
  set(claimed xtf/scotsman-iver2.xtf all/0200_MBES_EM122_20150203_010431_Supporter_GA4430.all)
  foreach(f IN LISTS claimed)
    file(WRITE "${WORK}/empty-claims/${f}" "")
    file(WRITE "${WORK}/random-xtf/${f}" "")
  endforeach()
  string(RANDOM LENGTH 4096 RANDOM_SEED 7 random)
  file(WRITE "${WORK}/random-xtf/xtf/scotsman-iver2.xtf" "${random}")
  expect(empty-claims "${WORK}/empty-claims" "max_claims_samples:Failed:scotsman-iver2.xtf: no record read|0200_MBES_EM122_20150203_010431_Supporter_GA4430.all: no record read")
  expect(random-xtf "${WORK}/random-xtf" "max_claims_samples:Failed:scotsman-iver2.xtf: no record read")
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
  if(FUZZ)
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
