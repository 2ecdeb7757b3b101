# Installation: the programs with their manual pages and completion, the
# static library with its headers, and a CMake and a pkg-config package
# configuration so that other projects can find civ2maps.

# Libraries go to lib/ARCH where the compiler names a multiarch folder (as on
# Debian), so that a package's pkg-config file serves cross builds too.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CMAKE_INSTALL_LIBDIR)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CIV2MAPS_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/civ2maps)

# What is installed falls into components, which the Debian packages follow
# (cmake/package.cmake): civ2maps_programs (the programs, their manual pages
# and completion, the page), civ2maps_development (the library, headers, CMake
# and pkg-config files) and civ2maps_documents (licence and changelog, which
# the Debian packages carry in Debian's own form instead).

# Every program of the project that has been defined by now; civ2fert is a
# second name (a link) of civ2maps.
foreach(program IN ITEMS ombrel tillany civ2maps)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT civ2maps_programs)
  endif()
endforeach()
if(TARGET civ2maps AND NOT WIN32)
  install(PROGRAMS $<TARGET_FILE_DIR:civ2maps>/civ2fert
    DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT civ2maps_programs)
endif()

# The manual pages and the bash completion (cmake/documents.cmake).
if(TARGET civ2_documents)
  set(manual_programs ombrel tillany)
  if(TARGET civ2maps_docs)
    list(APPEND manual_programs civ2maps civ2fert)
    install(FILES ${CIV2_COMPLETION_DIR}/civ2maps ${CIV2_COMPLETION_DIR}/civ2fert
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT civ2maps_programs)
  endif()
  foreach(program IN LISTS manual_programs)
    install(FILES ${CIV2_MANUAL_DIR}/${program}.1${CIV2_MANUAL_SUFFIX}
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT civ2maps_programs)
  endforeach()
endif()

# The browser page, when a web build made one: scripts/release.sh names it.
set(CIV2_PAGE "" CACHE FILEPATH "The browser page civ2maps.html (from the web preset) to install; empty for none")
if(CIV2_PAGE)
  install(FILES ${CIV2_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/civ2maps RENAME civ2maps.html
    COMPONENT civ2maps_programs)
endif()

install(TARGETS maplib EXPORT civ2mapsTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT civ2maps_development)
# A static library is installed with its debug information, but not by
# `cmake --install --strip` nor into the packages (CPack strips).
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment --remove-section=.note
    --enable-deterministic-archives \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:maplib>\")
endif()" COMPONENT civ2maps_development)
# Every header of the library: each module's header is part of its interface.
file(GLOB MAPLIB_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/maplib/*.h)
install(FILES ${MAPLIB_HEADERS} ${PROJECT_BINARY_DIR}/generated/civ2version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/civ2maps COMPONENT civ2maps_development)
# pkg-config's description of the library, relative to where it lies, so
# that a moved prefix keeps working.
file(RELATIVE_PATH CIV2_PKGCONFIG_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/civ2maps.pc.in ${PROJECT_BINARY_DIR}/civ2maps.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/civ2maps.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT civ2maps_development)

# A README for an installed copy (the source tree's README speaks of the
# build tree), and the licence with what changed.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT civ2maps_programs)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT civ2maps_documents)
install(EXPORT civ2mapsTargets
  NAMESPACE civ2maps::
  DESTINATION ${CIV2MAPS_CONFIG_DIR} COMPONENT civ2maps_development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/civ2mapsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/civ2mapsConfig.cmake
  INSTALL_DESTINATION ${CIV2MAPS_CONFIG_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/civ2mapsConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/civ2mapsConfig.cmake
    ${PROJECT_BINARY_DIR}/civ2mapsConfigVersion.cmake
  DESTINATION ${CIV2MAPS_CONFIG_DIR} COMPONENT civ2maps_development)

# Installs this build into a prefix inside the build tree, then configures,
# builds and runs a small project that finds the library there. A cross
# build's programs cannot run that way; the native builds check the package.
if(CIV2_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  set(consumer_flags "")
  if(CIV2_SANITIZE)
    # The installed library is instrumented, so its users link the runtimes.
    set(consumer_flags "-fsanitize=address,undefined")
  endif()
  add_test(NAME installed_package_consumer
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DWORK_DIR=${PROJECT_BINARY_DIR}/consumer-test
      -DCONSUMER_SOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/consumer
      -DEXAMPLE_FILE=${PROJECT_SOURCE_DIR}/examples/world-city.mp
      -DGENERATOR=${CMAKE_GENERATOR}
      -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DEXTRA_FLAGS=${consumer_flags}
      -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
      -P ${PROJECT_SOURCE_DIR}/tests/consumer/run_consumer.cmake)
endif()

# The library built inside another project, with tests and civ2maps off and
# neither GoogleTest nor libspng visible. One native build checks it; the
# instrumented and cross builds would only repeat it.
if(CIV2_BUILD_TESTS AND NOT CIV2_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME library_only_build
    COMMAND ${CMAKE_COMMAND}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DWORK_DIR=${PROJECT_BINARY_DIR}/library-only-test
      -DEXAMPLE_FILE=${PROJECT_SOURCE_DIR}/examples/world-city.mp
      -DGENERATOR=${CMAKE_GENERATOR}
      -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DSPNG_DIR=${SPNG_INCLUDE_DIR}
      -P ${PROJECT_SOURCE_DIR}/tests/consumer/run_library_only.cmake)
  set_tests_properties(library_only_build PROPERTIES TIMEOUT 300)
endif()
