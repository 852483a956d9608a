# Runs daskel-dump on one file and compares its transcript with a golden file.
# -DDUMP=... -DINPUT=... -DGOLDEN=... [-DARGS=--raw]
# [-DBY_NAME=1: run in the input's folder and name it without its path]
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "input missing: ${INPUT}")
endif()
set(input "${INPUT}")
set(run_dir "${CMAKE_CURRENT_BINARY_DIR}")
if(BY_NAME)
  get_filename_component(run_dir "${INPUT}" DIRECTORY)
  get_filename_component(input "${INPUT}" NAME)
endif()
execute_process(COMMAND "${DUMP}" ${ARGS} "${input}" WORKING_DIRECTORY "${run_dir}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "daskel-dump failed (${rc}): ${err}")
endif()
# The transcript names no path: the files live in the build tree.
file(READ "${GOLDEN}" expected)
if(NOT out STREQUAL expected)
  get_filename_component(name "${GOLDEN}" NAME)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${name}.actual" "${out}")
  message(FATAL_ERROR "transcript differs from ${GOLDEN}; see ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual")
endif()
