# libspng, civ2maps's PNG codec, as the target civ2_spng. A native build
# links Debian's libspng-dev. A cross build compiles libspng's one source
# file from Debian's source package (unpacked into CIV2_SPNG_SOURCE_DIR by
# .ci/run) against the target's zlib (libz-mingw-w64-dev), so that both
# builds encode with the same code and write the same bytes.
set(CIV2_SPNG_SOURCE_DIR /usr/src/libspng CACHE PATH
    "libspng's sources (Debian's source package), compiled with the project when cross-compiling")
if(CMAKE_CROSSCOMPILING)
  # The programs are linked statically: zlib's import library would make
  # them need its DLL.
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB)
  if(EXISTS ${CIV2_SPNG_SOURCE_DIR}/spng/spng.c AND ZLIB_FOUND)
    enable_language(C)
    add_library(civ2_spng STATIC ${CIV2_SPNG_SOURCE_DIR}/spng/spng.c)
    target_include_directories(civ2_spng SYSTEM PUBLIC ${CIV2_SPNG_SOURCE_DIR}/spng)
    target_compile_definitions(civ2_spng PUBLIC SPNG_STATIC)
    # Another project's code: its warnings are not this build's to fix.
    target_compile_options(civ2_spng PRIVATE -w)
    target_link_libraries(civ2_spng PUBLIC ZLIB::ZLIB)
  endif()
else()
  find_path(SPNG_INCLUDE_DIR spng.h)
  find_library(SPNG_LIBRARY spng)
  if(SPNG_INCLUDE_DIR AND SPNG_LIBRARY)
    add_library(civ2_spng INTERFACE)
    target_include_directories(civ2_spng SYSTEM INTERFACE ${SPNG_INCLUDE_DIR})
    target_link_libraries(civ2_spng INTERFACE ${SPNG_LIBRARY})
  endif()
endif()
