#!/bin/sh
# `make install` and `make uninstall` below a DESTDIR: the install puts the stripped program,
# the compressed manual page, the README, the copyright file and the examples under the prefix, the installed
# program makes the sample tree's list, and the uninstall takes away exactly those files,
# leaving what others put beside them.
# Usage: install_test.sh BUILD_FOLDER SOURCE_FOLDER
set -eu
build=$1
source=$2
scratch=$(mktemp -d)
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$scratch/manifest"
restore() {
    if [ -f "$scratch/manifest" ]; then cp "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$scratch"
}
trap restore EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

root=$scratch/root
mkdir -p "$root/usr/bin" "$root/usr/share/doc/other"
echo other >"$root/usr/bin/other"
echo other >"$root/usr/share/doc/other/README"
(cd "$root" && find . | sort) >"$scratch/before"

DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null

program=$root/usr/bin/zorbu
docs=$root/usr/share/doc/zorbu
[ -x "$program" ] || fail "no program at /usr/bin/zorbu"
if readelf -S "$program" | grep -Eq '\.(symtab|debug_info)'; then fail "the program is not stripped"; fi
gzip -dc "$root/usr/share/man/man1/zorbu.1.gz" | cmp -s - "$source/doc/zorbu.1" ||
    fail "the manual page is not doc/zorbu.1"
cmp -s "$docs/README.md" "$source/README.md" || fail "no README"
cmp -s "$docs/copyright" "$source/doc/copyright" || fail "no copyright file"
for example in zorbu.service zorbu.timer zorbu.path zorbu-changed.timer zorbu.crontab; do
    cmp -s "$docs/examples/$example" "$source/examples/$example" || fail "no example $example"
done
diff -r "$docs/examples/board" "$source/examples/board" >/dev/null || fail "no sample board tree"

# The stripped program makes the built one's list, from the installed sample tree.
list() {
    rm -rf "$scratch/drive"
    cp -R "$docs/examples/board" "$scratch/drive"
    (cd "$scratch/drive/bbs" && DOSDRIVE_C=$scratch/drive setsid -w "$1" </dev/null) ||
        fail "$1 ended with status $?"
    cat "$scratch/drive/bbs/text/FREEDL.TXT"
}
[ "$(list "$program")" = "$(list "$build/zorbu")" ] || fail "the installed program's list differs"
[ -n "$(list "$program")" ] || fail "an empty list"

DESTDIR=$root sh "$build/uninstall.sh" /usr >/dev/null
(cd "$root" && find . | sort) >"$scratch/after"
# The shared folders an install made stay; nothing of zorbu's does.
if grep zorbu "$scratch/after"; then fail "left behind"; fi
(cd "$root" && find . ! -type d | sort) >"$scratch/files"
printf './usr/bin/other\n./usr/share/doc/other/README\n' | cmp -s - "$scratch/files" ||
    fail "the uninstall touched other files: $(cat "$scratch/files")"
comm -23 "$scratch/before" "$scratch/after" | grep . && fail "a folder that was there is gone"
exit 0
