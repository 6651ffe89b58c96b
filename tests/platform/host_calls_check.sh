#!/bin/sh
# Every call into the operating system that can fail goes through posix::, where a test build
# can make it fail. Lists the C library symbols the platform's objects call directly; any name
# not below is a host call that bypasses the seam. Left out: the C++ runtime, the compiler's
# and sanitizers' own (__*), and calls that cannot fail or never reach the system: text and
# memory routines, the environment, signal sets, and the identity calls that always succeed.
set -eu
archive=$1
allowed='
_exit dirfd environ free getegid getenv geteuid getpgrp getpid getppid
memchr memcmp memcpy memmove memset sigaddset sigemptyset snprintf strchr strcmp strerror
strlen strncmp strrchr strtol
'
bypassing=$(nm -u "$archive" | awk '
    /:$/ { member = $1; sub(":$", "", member); next }
    NF >= 2 && $1 == "U" { print member, $2 }
' | while read -r member symbol; do
    case $symbol in _Z* | __* | _Unwind* | _GLOBAL_*) continue ;; esac
    case " $(echo $allowed) " in *" $symbol "*) continue ;; esac
    echo "$member: $symbol"
done)
if [ -n "$bypassing" ]; then
    echo "host calls outside posix:: (route them through platform/posix/posix_calls.h):"
    echo "$bypassing"
    exit 1
fi
