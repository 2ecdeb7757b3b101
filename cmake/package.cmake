# The Linux package of a native build: CPack makes a .tar.gz and a .deb of
# what cmake/install.cmake installs (the programs, the library, its headers,
# the CMake package files, and the licence, README and changelog under
# share/doc/civ2maps). scripts/release.sh runs it; by hand:
#
#   cpack --config build/default/CPackConfig.cmake -B OUTDIR
#
# A cross build's programs are packed by scripts/package-windows.sh instead,
# and a project that adds this source tree keeps its own CPack settings.
if(CMAKE_CROSSCOMPILING OR NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME civ2maps)
set(CPACK_PACKAGE_VENDOR "the civ2maps authors")
set(CPACK_PACKAGE_CONTACT "the civ2maps authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Civ2 map library and map designers' tools (ombrel, tillany, civ2fert)")
set(CPACK_PACKAGE_DESCRIPTION
  "Reads, writes, creates and edits the saved games, scenarios and map-only files of every edition of \
Civ2, and rates each tile's fertility as the game does. ombrel prints one tile's stored fertility, \
tillany compares two files' fertility, and civ2fert shows, checks, refreshes and sets a map's fertility. \
Holds the programs and the static library with its headers and CMake package files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR TGZ DEB)
# Programs are stripped; static libraries never are (install() leaves them).
set(CPACK_STRIP_FILES ON)
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" package_platform)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${package_platform})

# NAME_VERSION_ARCH.deb, as Debian names its packages.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps (dpkg-dev), with the file utility CPack finds the programs
# by, names the exact C and C++ runtime versions the programs need; without
# them the package names the runtimes unversioned.
find_program(CIV2_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(CIV2_FILE_UTILITY file)
if(CIV2_DPKG_SHLIBDEPS AND CIV2_FILE_UTILITY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)

# Packs this build into a .deb, unpacks it into a temporary root with
# dpkg-deb -x, and builds and runs the consumer project against what the
# package holds. Only where dpkg-deb is there; the instrumented build would
# only repeat it.
find_program(CIV2_DPKG_DEB dpkg-deb)
if(CIV2_BUILD_TESTS AND NOT CIV2_SANITIZE AND CIV2_DPKG_DEB AND EXISTS "${CMAKE_CPACK_COMMAND}")
  add_test(NAME deb_package_consumer
    COMMAND ${CMAKE_COMMAND}
      -DCPACK_COMMAND=${CMAKE_CPACK_COMMAND}
      -DDPKG_DEB=${CIV2_DPKG_DEB}
      -DCPACK_CONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake
      -DVERSION=${PROJECT_VERSION}
      -DWORK_DIR=${PROJECT_BINARY_DIR}/deb-package-test
      -DCONSUMER_SOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/consumer
      -DEXAMPLE_FILE=${PROJECT_SOURCE_DIR}/examples/world-city.mp
      -DGENERATOR=${CMAKE_GENERATOR}
      -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
      -P ${PROJECT_SOURCE_DIR}/tests/consumer/run_deb_package.cmake)
  set_tests_properties(deb_package_consumer PROPERTIES TIMEOUT 300)
endif()
