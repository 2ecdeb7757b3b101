# Steps shared by the checks of an installed civ2maps: included by
# run_consumer.cmake (a `cmake --install` prefix) and run_deb_package.cmake
# (the root a .deb unpacks into).

# Runs a command; stops the check with its output when it fails. The
# command's standard output is left in step_output.
function(run_step description)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${description} failed (${status}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

# Stops the check unless the last step's output holds text.
function(expect_output text)
  string(FIND "${step_output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Expected \"${text}\" in:\n${step_output}")
  endif()
endfunction()

# Checks what is installed under prefix: the headers, an installed program
# run on EXAMPLE_FILE, and the consumer project configured, built and run
# against the CMake package found there, then built with the flags the
# pkg-config file gives (where pkg-config is installed). The consumer is
# built in consumer_build with GENERATOR, CXX_COMPILER, BUILD_TYPE and
# EXTRA_FLAGS.
function(check_installed_prefix prefix consumer_build)
  foreach(header MorvelUtil.h civ2rules.h civ2map.h civ2sav.h civ2gamefert.h civ2version.h)
    if(NOT EXISTS "${prefix}/include/civ2maps/${header}")
      message(FATAL_ERROR "include/civ2maps/${header} was not installed")
    endif()
  endforeach()

  # The city stands at 11,7 of this file, so its own rating is lowered (15 - 8).
  run_step("Installed ombrel" "${prefix}/bin/ombrel" "${EXAMPLE_FILE}" 11 7)
  expect_output("Fertility is: 7")

  run_step("Configuring the consumer"
    ${CMAKE_COMMAND} -S "${CONSUMER_SOURCE_DIR}" -B "${consumer_build}" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
    "-DCMAKE_PREFIX_PATH=${prefix}"
    "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF"
    "-DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF"
    "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
  run_step("Building the consumer" ${CMAKE_COMMAND} --build "${consumer_build}")
  run_step("Running the consumer" "${consumer_build}/consumer" "${EXAMPLE_FILE}" 11 7)
  expect_output("Loaded 40 x 24, fertility at 11,7: 7")
  expect_output("New ocean tile rates 10")
  set(cmake_consumer_output "${step_output}")

  find_program(PKG_CONFIG pkg-config)
  if(NOT PKG_CONFIG)
    message(STATUS "pkg-config is not installed: the consumer is not built with civ2maps.pc")
  else()
    set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
    run_step("Reading civ2maps.pc" "${PKG_CONFIG}" --cflags --libs civ2maps)
    separate_arguments(pkg_flags UNIX_COMMAND "${step_output}")
    separate_arguments(extra_flags UNIX_COMMAND "${EXTRA_FLAGS}")
    run_step("Building the consumer with pkg-config's flags"
      "${CXX_COMPILER}" -std=c++17 ${extra_flags} "${CONSUMER_SOURCE_DIR}/consumer.cpp" ${pkg_flags}
      -o "${consumer_build}/consumer-pkg-config")
    run_step("Running the consumer built with pkg-config's flags"
      "${consumer_build}/consumer-pkg-config" "${EXAMPLE_FILE}" 11 7)
    expect_output("Loaded 40 x 24, fertility at 11,7: 7")
  endif()
  set(step_output "${cmake_consumer_output}" PARENT_SCOPE)
endfunction()
