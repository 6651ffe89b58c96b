#!/bin/bash
# The Windows build's tests: its unit tests under wine, then the native end-to-end tests (run,
# files, stop lines, the screen in tmux) driving zorbu.exe through wine from the same tables.
# Usage: windows_tests.sh WINDOWS_BUILD NATIVE_BUILD JOBS
set -euo pipefail
windows_build=$(realpath "$1")
native_build=$(realpath "$2")
jobs=$3
here=$(dirname "$0")

# A file-size limit is the POSIX host's way to a full disk; Windows has no such limit to set.
posix_only='^ExtraNames\.AFullDiskStopsWith101AndLeavesNoList$'

bash "$here/wine_prefix.sh" "$windows_build/wine"
# One server for the unit tests' prefix, kept alive across them, and its system processes
# started by a program of their own: started by a test, they would hold its output open.
export WINEPREFIX=$windows_build/wine WINEDEBUG=-all
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
trap 'WINEPREFIX=$windows_build/wine wineserver -k 2>/dev/null || true' EXIT

status=0
ctest --test-dir "$windows_build" --output-on-failure -j "$jobs" || status=1
unset WINEPREFIX
ZORBU_TEST_HOST=windows ZORBU_BINARY=$windows_build/zorbu-under-wine \
    ctest --test-dir "$native_build/tests/generator" --output-on-failure -j "$jobs" \
    -E "$posix_only" || status=1
exit $status
