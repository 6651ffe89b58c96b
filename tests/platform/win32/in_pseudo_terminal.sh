#!/bin/bash
# Runs a command in a pseudo-terminal of its own, so that wine gives a Windows program a real
# console; the command's output goes through a file, free of the console's drawing, and its
# exit status is passed on.
set -u
output=$(mktemp)
trap 'rm -f "$output"' EXIT
command=$(printf '%q ' "$@")
script -qefc "$command >$(printf '%q' "$output") 2>&1" /dev/null </dev/null >/dev/null
status=$?
cat "$output"
exit $status
