# CPack's per-generator settings (CPACK_PROJECT_CONFIG_FILE of
# cmake/package.cmake): the Debian packages hold Debian's copyright and
# changelog, the tarball the licence and CHANGELOG.md.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL civ2maps_programs debian_programs civ2maps_development debian_development)
else()
  set(CPACK_COMPONENTS_ALL civ2maps_programs civ2maps_development civ2maps_documents)
endif()
