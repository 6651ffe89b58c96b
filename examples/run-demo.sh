#!/bin/sh
# Runs zorbu on a copy of the sample board tree, so the checkout stays clean.
# Usage: examples/run-demo.sh BUILD_FOLDER
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
drive="$build/demo-board"
rm -rf "$drive"
cp -R "$here/board" "$drive"
cd "$drive/bbs"
status=0
DOSDRIVE_C="$drive" PATH="$drive/dos:$drive/bbs:$PATH" "$build/zorbu" || status=$?
echo
echo "zorbu ended with status $status; the list is $drive/bbs/text/FREEDL.TXT:"
cat "$drive/bbs/text/FREEDL.TXT" 2>/dev/null | tr -d '\r' || true
exit "$status"
