# Installs a built tree into WORK_DIR/prefix, runs an installed program, and
# configures, builds and runs the consumer project against that prefix.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_SOURCE_DIR=... -DEXAMPLE_FILE=...
#         -DGENERATOR=... -DCXX_COMPILER=... -DLIBDIR=... [-DBUILD_TYPE=...] [-DEXTRA_FLAGS=...]
#         -P run_consumer.cmake

include(${CMAKE_CURRENT_LIST_DIR}/consumer_steps.cmake)

set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")

run_step("Installing" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
check_installed_prefix("${prefix}" "${WORK_DIR}/build")
foreach(file share/doc/civ2maps/LICENSE share/doc/civ2maps/README ${LIBDIR}/pkgconfig/civ2maps.pc)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()
