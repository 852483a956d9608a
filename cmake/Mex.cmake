# Building MATLAB functions as Octave MEX files, and running Octave test scripts.
#
# Octave loads every .mex with global symbol resolution, so each MEX exports
# only its entry points (version script) and binds its own symbols to itself
# (-Bsymbolic): two MEX files never share a copy of anything.

find_program(MKOCTFILE mkoctfile REQUIRED)
find_program(OCTAVE_CLI octave-cli REQUIRED)

execute_process(COMMAND ${MKOCTFILE} -p INCFLAGS
                OUTPUT_VARIABLE _oct_incflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${MKOCTFILE} -p OCTLIBDIR
                OUTPUT_VARIABLE OCTAVE_LIB_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(_oct_incflags UNIX_COMMAND "${_oct_incflags}")
set(OCTAVE_INCLUDE_DIRS "")
foreach(flag IN LISTS _oct_incflags)
  if(flag MATCHES "^-I(.*)$")
    list(APPEND OCTAVE_INCLUDE_DIRS "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(SONAR_MEX_DIR ${CMAKE_BINARY_DIR}/mex CACHE INTERNAL "Folder of the built MEX files")
file(MAKE_DIRECTORY ${SONAR_MEX_DIR})

# Interface target carrying Octave's include path, for MEX code only.
add_library(octave_mex_api INTERFACE)
target_include_directories(octave_mex_api SYSTEM INTERFACE ${OCTAVE_INCLUDE_DIRS})
target_link_directories(octave_mex_api INTERFACE ${OCTAVE_LIB_DIR})
target_link_libraries(octave_mex_api INTERFACE octinterp octave)

# sonar_add_mex(NAME SOURCES ... [LIBS ...] [API_VERSION] [OUTPUT_DIR dir])
# Builds NAME.mex; API_VERSION also exports mexfilerequiredapiversion.
function(sonar_add_mex name)
  cmake_parse_arguments(M "API_VERSION" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  sonar_test_folder()
  if(NOT M_OUTPUT_DIR)
    set(M_OUTPUT_DIR ${SONAR_MEX_DIR})
  endif()
  set(exportNames mexFunction)
  if(M_API_VERSION)
    list(APPEND exportNames mexfilerequiredapiversion)
  endif()
  list(JOIN exportNames "; " exports)
  set(vscript ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  file(WRITE ${vscript} "{\n  global: ${exports};\n  local: *;\n};\n")

  add_library(${name} MODULE ${M_SOURCES})
  target_compile_options(${name} PRIVATE -ffp-contract=off -fvisibility=hidden)
  target_link_libraries(${name} PRIVATE ${M_LIBS} sonar_mex_common octave_mex_api)
  target_link_options(${name} PRIVATE
      "LINKER:--version-script=${vscript}" "LINKER:-Bsymbolic" "LINKER:--no-undefined")
  set_target_properties(${name} PROPERTIES
      PREFIX "" SUFFIX ".mex"
      LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIR}
      LINK_DEPENDS ${vscript})

  # The exported names are checked for every MEX, under its subsystem's label.
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" label "${rel}")
  add_test(NAME ${name}_exports
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/check-mex-exports $<TARGET_FILE:${name}> ${exportNames})
  set_tests_properties(${name}_exports PROPERTIES LABELS "${label}")
endfunction()

# sonar_add_mex_library(NAME SOURCES ...): gateway code shared by several MEX
# files of a subsystem, compiled once with their flags. A static archive, so
# each MEX file that links it still holds its own copy of everything in it.
function(sonar_add_mex_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_compile_options(${name} PRIVATE -ffp-contract=off -fvisibility=hidden)
  target_link_libraries(${name} PUBLIC ${L_LIBS} sonar_mex_common)
endfunction()

# sonar_add_octave_test(NAME SCRIPT script.m LABEL label [ENV VAR=value ...] [SAMPLES path...] [CONDITION])
# One octave-cli process runs the script with the MEX folder and the script's
# folder on the path, and TMPDIR a folder of its own. The test passes when
# octave-cli exits 0 having run the script to its end (cmake/run-octave-test
# proves both with files written before and after it); no output text is
# judged (octave-cli prints an exit-time message even on success).
# SAMPLES: paths inside the samples folder that the script reads, through
# getenv('SONAR_SAMPLES_DIR'); run through cmake/needs-samples (see Testing.cmake).
# CONDITION: the script checks a real condition of the machine and, when it is
# missing, says so and calls exit(77): this entry alone reports that as skipped
# (on every other entry 77 is a failure).
function(sonar_add_octave_test name)
  cmake_parse_arguments(T "CONDITION" "SCRIPT;LABEL" "ENV;SAMPLES" ${ARGN})
  sonar_test_folder()
  get_filename_component(script ${T_SCRIPT} ABSOLUTE)
  set(command ${CMAKE_SOURCE_DIR}/cmake/run-octave-test ${SONAR_MEX_DIR} ${script})
  if(T_SAMPLES)
    sonar_add_sample_test(${name} SAMPLES ${T_SAMPLES} COMMAND ${command})
  else()
    add_test(NAME ${name} COMMAND ${command})
  endif()
  set(env "OCTAVE_HISTFILE=/dev/null" ${T_ENV})
  if(SONAR_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                    OUTPUT_VARIABLE ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND env "SONAR_PRELOAD=${asan}:${ubsan}"
         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
         "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}")
  if(T_CONDITION)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${SONAR_SKIP_RETURN_CODE})
  endif()
endfunction()
