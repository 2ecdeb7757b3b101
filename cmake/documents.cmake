# The manual pages of the three programs and civ2maps' bash completion,
# made at build time into the build tree's manual/ and completion/ folders:
# civ2maps' page and completion by civ2maps_docs from the command table
# (civ2maps/Civ2MapsDocs.cpp), so that they list what the program accepts;
# ombrel's and tillany's pages from the roff sources beside their programs.
# Pages are compressed as Debian installs them (gzip -9n: no name or time
# inside). civ2fert's page and completion are links to civ2maps'. Native
# Unix builds only: Windows has no use for either.
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()

set(CIV2_MANUAL_DIR ${PROJECT_BINARY_DIR}/manual)
set(CIV2_COMPLETION_DIR ${PROJECT_BINARY_DIR}/completion)
find_program(CIV2_GZIP gzip)
if(CIV2_GZIP)
  set(CIV2_MANUAL_SUFFIX .gz)
else()
  set(CIV2_MANUAL_SUFFIX "")
endif()

set(civ2_documents "")
# Adds the compressed copy of the page PAGE (a file in CIV2_MANUAL_DIR) to
# what the build makes, or the page itself without gzip.
function(civ2_add_manual_page page)
  if(CIV2_GZIP)
    add_custom_command(OUTPUT ${CIV2_MANUAL_DIR}/${page}.gz
      COMMAND ${CIV2_GZIP} -9nkf ${CIV2_MANUAL_DIR}/${page}
      DEPENDS ${CIV2_MANUAL_DIR}/${page}
      VERBATIM)
  endif()
  set(civ2_documents ${civ2_documents} ${CIV2_MANUAL_DIR}/${page}${CIV2_MANUAL_SUFFIX} PARENT_SCOPE)
endfunction()

foreach(program IN ITEMS ombrel tillany)
  configure_file(${PROJECT_SOURCE_DIR}/${program}/${program}.1.in ${CIV2_MANUAL_DIR}/${program}.1 @ONLY)
  civ2_add_manual_page(${program}.1)
endforeach()

if(TARGET civ2maps_docs)
  add_custom_command(OUTPUT ${CIV2_MANUAL_DIR}/civ2maps.1
    COMMAND civ2maps_docs manual ${PROJECT_VERSION} ${CIV2_MANUAL_DIR}/civ2maps.1
    DEPENDS civ2maps_docs
    VERBATIM)
  civ2_add_manual_page(civ2maps.1)
  add_custom_command(OUTPUT ${CIV2_COMPLETION_DIR}/civ2maps
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CIV2_COMPLETION_DIR}
    COMMAND civ2maps_docs completion ${CIV2_COMPLETION_DIR}/civ2maps
    COMMAND ${CMAKE_COMMAND} -E create_symlink civ2maps ${CIV2_COMPLETION_DIR}/civ2fert
    DEPENDS civ2maps_docs
    VERBATIM)
  list(APPEND civ2_documents ${CIV2_COMPLETION_DIR}/civ2maps)
  # civ2fert's page: a link, as the program's second name is.
  file(CREATE_LINK civ2maps.1${CIV2_MANUAL_SUFFIX} ${CIV2_MANUAL_DIR}/civ2fert.1${CIV2_MANUAL_SUFFIX} SYMBOLIC)
endif()

add_custom_target(civ2_documents ALL DEPENDS ${civ2_documents})

if(CIV2_BUILD_TESTS AND TARGET civ2maps_docs)
  add_test(NAME civ2maps_completion
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/completion_test.sh ${CIV2_COMPLETION_DIR}/civ2maps
      ${PROJECT_SOURCE_DIR}/examples)
endif()
