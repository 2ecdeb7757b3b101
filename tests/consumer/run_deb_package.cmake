# Packs a built tree into a .deb with CPack, checks the package's name and
# control fields, unpacks it with dpkg-deb -x into WORK_DIR/root (as dpkg
# would install it, without touching the system), and checks what it holds
# the way an installed prefix is checked: a program runs, and the consumer
# project builds against the package's CMake files and runs.
#   cmake -DCPACK_COMMAND=... -DDPKG_DEB=... -DCPACK_CONFIG=.../CPackConfig.cmake
#         -DVERSION=... -DWORK_DIR=... -DCONSUMER_SOURCE_DIR=... -DEXAMPLE_FILE=...
#         -DGENERATOR=... -DCXX_COMPILER=... [-DBUILD_TYPE=...] -P run_deb_package.cmake

include(${CMAKE_CURRENT_LIST_DIR}/consumer_steps.cmake)

set(root "${WORK_DIR}/root")
file(REMOVE_RECURSE "${WORK_DIR}")

run_step("Packing the .deb" "${CPACK_COMMAND}" -G DEB --config "${CPACK_CONFIG}" -B "${WORK_DIR}/package")
file(GLOB debs "${WORK_DIR}/package/*.deb")
list(LENGTH debs deb_count)
if(NOT deb_count EQUAL 1)
  message(FATAL_ERROR "Expected one .deb in ${WORK_DIR}/package, found: ${debs}")
endif()
get_filename_component(deb_name "${debs}" NAME)
if(NOT deb_name MATCHES "^civ2maps_${VERSION}_[a-z0-9]+\\.deb$")
  message(FATAL_ERROR "The package's name ${deb_name} does not carry version ${VERSION}")
endif()

run_step("Reading the package's control fields" "${DPKG_DEB}" --field "${debs}" Package Version Depends)
expect_output("Package: civ2maps\n")
expect_output("Version: ${VERSION}\n")
expect_output("libstdc++6")

run_step("Unpacking the .deb" "${DPKG_DEB}" -x "${debs}" "${root}")
set(prefix "${root}/usr")
foreach(file bin/tillany lib/libmaplib.a lib/cmake/civ2maps/civ2mapsConfig.cmake
             lib/cmake/civ2maps/civ2mapsConfigVersion.cmake lib/cmake/civ2maps/civ2mapsTargets.cmake)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "The package holds no /usr/${file}")
  endif()
endforeach()
if(EXISTS "${prefix}/bin/civ2fert")
  run_step("Installed civ2fert --version" "${prefix}/bin/civ2fert" --version)
  expect_output("civ2fert ${VERSION}\n")
endif()

check_installed_prefix("${prefix}" "${WORK_DIR}/consumer")
expect_output("civ2maps ${VERSION}\n")
