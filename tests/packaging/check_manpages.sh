#!/usr/bin/env bash
# The manual pages format without a warning, and each documents every option that its
# program's --help lists.
# Usage: check_manpages.sh SOURCE_DIR KORVALEN KORVALEN_CLI
set -euo pipefail
src=$1
fail() { echo "check_manpages: $*" >&2; exit 1; }

check() {
    local page=$src/packaging/$1.1 program=$2
    local warnings
    warnings=$(groff -k -man -ww -z -Tutf8 "$page" 2>&1)
    [ -z "$warnings" ] || fail "$page: $warnings"
    # In the page's source a dash in an option is written \-.
    local text options
    text=$(sed 's/\\-/-/g' "$page")
    options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
    [ -n "$options" ] || fail "$program --help lists no option"
    for option in $options; do
        grep -Fq -- "$option" <<<"$text" || fail "$page does not document $option (listed by $program --help): describe it under OPTIONS"
    done
}
check korvalen "$2"
check korvalen-cli "$3"
echo "check_manpages: both pages are clean and complete"
