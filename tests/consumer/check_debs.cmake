# What the packages civ2maps and libciv2maps-dev installed under /usr: each
# program runs under its names, each manual page formats without a warning
# (civ2maps' page holds every command its --help lists), and the consumer
# builds against the CMake package and the pkg-config file and runs. Run by
# run_deb_package.cmake between installing and removing the packages.

include(${CMAKE_CURRENT_LIST_DIR}/consumer_steps.cmake)

foreach(name civ2maps civ2fert)
  run_step("${name} --version" /usr/bin/${name} --version)
  expect_output(" ${VERSION}\n")
endforeach()
run_step("civ2maps --help" /usr/bin/civ2maps --help)
# The usage lines come first, one "PROGRAM COMMAND ..." per command.
string(FIND "${step_output}" "\n\n" usage_end)
string(SUBSTRING "${step_output}" 0 ${usage_end} usage)
string(REGEX MATCHALL "(Usage:|\n) +civ2[a-z]+ [a-z]+ " usage_lines "${usage}")
set(commands "")
foreach(line IN LISTS usage_lines)
  string(REGEX REPLACE ".* ([a-z]+) $" "\\1" command "${line}")
  list(APPEND commands ${command})
endforeach()
if(NOT commands)
  message(FATAL_ERROR "civ2maps --help lists no command:\n${step_output}")
endif()
run_step("tillany" /usr/bin/tillany "${EXAMPLE_FILE}" "${EXAMPLE_FILE}")
expect_output("0 differences found.")

foreach(page ombrel tillany civ2maps civ2fert)
  set(file /usr/share/man/man1/${page}.1.gz)
  execute_process(COMMAND man --warnings -l "${file}"
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man -l ${file} failed (${status}) or warned:\n${warnings}")
  endif()
  string(FIND "${text}" "NAME" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "man -l ${file} shows no NAME section:\n${text}")
  endif()
  if(page STREQUAL civ2maps)
    foreach(command IN LISTS commands)
      string(FIND "${text}" "civ2maps ${command}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "The manual page has no command ${command}:\n${text}")
      endif()
    endforeach()
  endif()
endforeach()
if(NOT EXISTS /usr/share/bash-completion/completions/civ2maps)
  message(FATAL_ERROR "civ2maps' bash completion was not installed")
endif()

check_installed_prefix(/usr "${WORK_DIR}/consumer")
expect_output("civ2maps ${VERSION}\n")
message("checked: the programs ${commands}, four manual pages, the CMake and pkg-config consumers")
