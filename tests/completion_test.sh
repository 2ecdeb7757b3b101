#!/bin/bash
# Completes command lines with civ2maps' bash completion (the script named
# first) as bash would, and compares what it offers with what the command
# table holds: commands, each command's own options, files for operands.
#   completion_test.sh COMPLETION FOLDER_WITH_A_FILE
set -eu
. "$1"
cd "$2"
offers() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _civ2maps
    echo "${COMPREPLY[*]}"
}
expect() {
    local wanted=$1
    shift
    local got
    got=$(offers "$@")
    if [ "$got" != "$wanted" ]; then
        echo "completing '$*': expected '$wanted', got '$got'" >&2
        exit 1
    fi
}
expect "show set starts seed" civ2maps s
expect "--help --version" civ2fert --
expect "--style --stale" civ2maps show world.mp --st
expect "--map" civ2maps tile --m
expect "world-city.mp" civ2maps show world-cit
expect "" civ2maps tile --png
echo "completion offers what the command table holds"
