# Configures and builds the library and the two programs inside another
# project, with tests and civ2maps off and neither GoogleTest nor libspng
# visible, then runs the consumer built against it.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DEXAMPLE_FILE=... -DGENERATOR=...
#         -DCXX_COMPILER=... [-DSPNG_DIR=...] -P run_library_only.cmake

function(run_step description)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${description} failed (${status}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
run_step("Configuring without GoogleTest and libspng"
  ${CMAKE_COMMAND} -S "${SOURCE_DIR}/tests/consumer/subproject" -B "${WORK_DIR}" -G "${GENERATOR}"
  "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
  "-DCIV2MAPS_SOURCE_DIR=${SOURCE_DIR}"
  -DCIV2_BUILD_TESTS=OFF
  -DCIV2_BUILD_CIV2MAPS=OFF
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  "-DCMAKE_IGNORE_PATH=${SPNG_DIR}")
run_step("Building the library, the programs and the consumer"
  ${CMAKE_COMMAND} --build "${WORK_DIR}" --target maplib ombrel tillany consumer)
if(EXISTS "${WORK_DIR}/civ2maps/civ2fert")
  message(FATAL_ERROR "civ2fert was configured although it was switched off")
endif()
run_step("Running the consumer" "${WORK_DIR}/consumer" "${EXAMPLE_FILE}" 11 7)
string(FIND "${step_output}" "Loaded 40 x 24" at)
if(at EQUAL -1)
  message(FATAL_ERROR "Unexpected consumer output:\n${step_output}")
endif()
