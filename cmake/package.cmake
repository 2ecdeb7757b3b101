# The Linux packages of a native build: CPack makes a .tar.gz of everything
# cmake/install.cmake installs, and two Debian packages: civ2maps (the
# programs, their manual pages and completion, the page when CIV2_PAGE
# names one, with a desktop entry) and libciv2maps-dev (the library, its
# headers, the CMake and pkg-config files). scripts/release.sh runs it; by
# hand:
#
#   cpack --config build/default/CPackConfig.cmake -B OUTDIR
#
# A cross build's programs are packed by scripts/package-windows.sh instead,
# and a project that adds this source tree keeps its own CPack settings.
if(CMAKE_CROSSCOMPILING OR NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME civ2maps)
set(CIV2_MAINTAINER "civ2maps maintainers <maintainers@civ2maps.org>")
set(CPACK_PACKAGE_VENDOR "the civ2maps authors")
set(CPACK_PACKAGE_CONTACT ${CIV2_MAINTAINER})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR TGZ DEB)
# Programs are stripped; the static library loses its debug information
# through the install rule that honours stripping (cmake/install.cmake).
set(CPACK_STRIP_FILES ON)
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" package_platform)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${package_platform})

# The tarball holds every component in one folder; the Debian packages are
# two, each with Debian's copyright and changelog in its documentation
# folder instead of LICENSE and CHANGELOG.md (cmake/package-components.cmake
# chooses per generator).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package-components.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # NAME_VERSION_ARCH.deb, as Debian names its packages
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CIV2_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

foreach(component IN ITEMS programs development)
  string(TOUPPER ${component} group)
  set(CPACK_COMPONENT_CIV2MAPS_${group}_GROUP ${component})
  set(CPACK_COMPONENT_DEBIAN_${group}_GROUP ${component})
endforeach()

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME civ2maps)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "Civ2 map designers' tools: fertility, pictures, checks
civ2maps shows, checks, refreshes and sets the fertility of the maps of
Civ2's saved games, scenarios and map-only files of every edition (the
value computer players choose city sites by), draws a map's fertility or
terrain as a PNG picture, and shows what one tile holds; civ2fert is a
second name of it. ombrel prints one tile's stored fertility and tillany
lists the tiles whose fertility differs between two files. With the page
civ2maps.html, which does the same in a web browser, when it was built.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libciv2maps-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS civ2maps)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Civ2 map library: saved games, scenarios and map files (static)
A C++17 library that reads, writes, creates and edits the saved games,
scenarios and map-only files of every edition of Civ2, and rates each
tile's fertility as the game does. Holds the static library, its headers
under /usr/include/civ2maps, a CMake package (find_package(civ2maps)) and
a pkg-config file (civ2maps).")

# dpkg-shlibdeps (dpkg-dev), with the file utility CPack finds the programs
# by, names the exact C and C++ runtime versions the programs need; without
# them the package names the runtimes unversioned. The page's desktop entry
# opens it with sensible-browser.
find_program(CIV2_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(CIV2_FILE_UTILITY file)
if(CIV2_DPKG_SHLIBDEPS AND CIV2_FILE_UTILITY)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
if(CIV2_PAGE)
  if(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS)
    string(APPEND CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS ", sensible-utils")
  else()
    set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "sensible-utils")
  endif()
endif()

# Debian's documentation of each package, installed only into the packages:
# the licence as a machine-readable copyright file, and a changelog.
set(debian_dir ${PROJECT_BINARY_DIR}/debian)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${licence}")
set(CIV2_COPYRIGHT_HOLDERS ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" licence_text "${licence}")
string(STRIP "${licence_text}" licence_text)
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REGEX REPLACE "\n" "\n " CIV2_LICENCE_TEXT " ${licence_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${debian_dir}/copyright @ONLY)
# The date follows SOURCE_DATE_EPOCH when set (scripts/release.sh sets the
# commit's), so the package is the same on every build of a commit.
string(TIMESTAMP CIV2_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${debian_dir}/changelog @ONLY)
find_program(CIV2_GZIP gzip)
if(CIV2_GZIP)
  execute_process(COMMAND ${CIV2_GZIP} -9nf ${debian_dir}/changelog)
  set(debian_changelog ${debian_dir}/changelog.gz)
else()
  set(debian_changelog ${debian_dir}/changelog)
endif()
foreach(package IN ITEMS programs development)
  string(TOUPPER ${package} group)
  install(FILES ${debian_dir}/copyright ${debian_changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${group}_PACKAGE_NAME}
    COMPONENT debian_${package} EXCLUDE_FROM_ALL)
endforeach()
# The page's desktop entry, which names the page by its place under /usr.
if(CIV2_PAGE)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/civ2maps.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT debian_programs EXCLUDE_FROM_ALL)
endif()

include(CPack)

# Packs this build into its two .debs, runs lintian on them, installs them
# with dpkg, runs the programs and their manual pages, builds the consumer
# project against the installed CMake package and pkg-config file, and
# removes the packages (tests/consumer/run_deb_package.cmake). As root only:
# otherwise, or without dpkg, it says so and is reported skipped. The
# instrumented build would only repeat it.
if(CIV2_BUILD_TESTS AND NOT CIV2_SANITIZE AND EXISTS "${CMAKE_CPACK_COMMAND}")
  add_test(NAME deb_packages
    COMMAND ${CMAKE_COMMAND}
      -DCPACK_COMMAND=${CMAKE_CPACK_COMMAND}
      -DCPACK_CONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake
      -DVERSION=${PROJECT_VERSION}
      -DWORK_DIR=${PROJECT_BINARY_DIR}/deb-package-test
      -DCONSUMER_SOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/consumer
      -DEXAMPLE_FILE=${PROJECT_SOURCE_DIR}/examples/world-city.mp
      -DGENERATOR=${CMAKE_GENERATOR}
      -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
      -P ${PROJECT_SOURCE_DIR}/tests/consumer/run_deb_package.cmake)
  set_tests_properties(deb_packages PROPERTIES TIMEOUT 300
    SKIP_REGULAR_EXPRESSION "deb_packages skipped: ")
endif()
