# Packs a built tree into its two Debian packages with CPack, checks their
# names and control fields, runs lintian on them (where it is installed),
# installs both with dpkg, checks what they installed (check_debs.cmake) and
# removes them again, also when a check failed. It changes the machine, so
# it runs only as root, and only when neither package is installed already;
# otherwise it says why and is reported skipped.
#   cmake -DCPACK_COMMAND=... -DCPACK_CONFIG=.../CPackConfig.cmake -DVERSION=...
#         -DWORK_DIR=... -DCONSUMER_SOURCE_DIR=... -DEXAMPLE_FILE=...
#         -DGENERATOR=... -DCXX_COMPILER=... -DLIBDIR=... [-DBUILD_TYPE=...]
#         -P run_deb_package.cmake

include(${CMAKE_CURRENT_LIST_DIR}/consumer_steps.cmake)

set(packages civ2maps libciv2maps-dev)

function(skip reason)
  message("deb_packages skipped: ${reason}")
endfunction()

find_program(DPKG dpkg)
find_program(DPKG_DEB dpkg-deb)
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT DPKG OR NOT DPKG_DEB)
  skip("dpkg is not installed")
  return()
endif()
if(NOT user STREQUAL "0")
  skip("installing packages needs root (CI runs the tests as root)")
  return()
endif()
foreach(package IN LISTS packages)
  execute_process(COMMAND dpkg-query -W -f=\${Status} ${package}
    OUTPUT_VARIABLE status ERROR_QUIET)
  if(status MATCHES "installed")
    skip("${package} is installed on this machine already; the test leaves it alone")
    return()
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
run_step("Packing the .debs" "${CPACK_COMMAND}" -G DEB --config "${CPACK_CONFIG}" -B "${WORK_DIR}/package")
set(debs "")
foreach(package IN LISTS packages)
  file(GLOB deb "${WORK_DIR}/package/${package}_${VERSION}_*.deb")
  if(NOT deb)
    file(GLOB made "${WORK_DIR}/package/*.deb")
    message(FATAL_ERROR "No ${package}_${VERSION}_ARCH.deb among: ${made}")
  endif()
  list(APPEND debs "${deb}")
  run_step("Reading ${package}'s control fields" "${DPKG_DEB}" --field "${deb}" Package Version Maintainer Section)
  expect_output("Package: ${package}\nVersion: ${VERSION}\nMaintainer: civ2maps maintainers <")
  if(step_output MATCHES "Section: games")
    message(FATAL_ERROR "${package} is in section games:\n${step_output}")
  endif()
endforeach()

find_program(LINTIAN lintian)
if(LINTIAN)
  run_step("lintian" "${LINTIAN}" --fail-on error,warning ${debs})
  message("lintian: ${step_output}")
else()
  message("lintian is not installed: the packages are not checked by it")
endif()

run_step("Installing the packages" "${DPKG}" -i ${debs})
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DWORK_DIR=${WORK_DIR}" "-DVERSION=${VERSION}"
    "-DCONSUMER_SOURCE_DIR=${CONSUMER_SOURCE_DIR}" "-DEXAMPLE_FILE=${EXAMPLE_FILE}"
    "-DGENERATOR=${GENERATOR}" "-DCXX_COMPILER=${CXX_COMPILER}" "-DBUILD_TYPE=${BUILD_TYPE}" "-DLIBDIR=${LIBDIR}"
    -P "${CMAKE_CURRENT_LIST_DIR}/check_debs.cmake"
  RESULT_VARIABLE check_status OUTPUT_VARIABLE check_out ERROR_VARIABLE check_err)
run_step("Removing the packages" "${DPKG}" --purge ${packages})
if(EXISTS /usr/bin/civ2maps OR EXISTS /usr/include/civ2maps)
  message(FATAL_ERROR "Removing the packages left /usr/bin/civ2maps or /usr/include/civ2maps behind")
endif()
if(NOT check_status EQUAL 0)
  message(FATAL_ERROR "The installed packages failed a check:\n${check_out}\n${check_err}")
endif()
message("${check_out}")
