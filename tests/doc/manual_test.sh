#!/bin/sh
# The manual page formats without a single groff warning, at the width of a terminal, its
# sections begin in the usual order and end with SEE ALSO, and its troubleshooting list has a
# row for the same statuses as the README's table.
# Usage: manual_test.sh SOURCE_FOLDER (exit 77, skipped, without groff)
set -eu
source=$1
page=$source/doc/zorbu.1
command -v groff >/dev/null || { echo "groff is not installed" >&2; exit 77; }

warnings=$(groff -ww -man -Tutf8 -rLL=78n -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "$warnings" >&2; exit 1; }

sections=$(sed -n 's/^\.SH //p' "$page" | tr -d '"' | tr '\n' '|')
case $sections in
"NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|ENVIRONMENT|FILES|"*"|SEE ALSO|") ;;
*) echo "sections out of the usual order: $sections" >&2; exit 1 ;;
esac

statuses_in_manual=$(sed -n '/^\.SH TROUBLESHOOTING/,/^\.SH [^T]/p' "$page" |
    sed -n '/^\.TP/{n;s/^\.B \([0-9]*\).*/\1/p;}')
statuses_in_readme=$(sed -n '/^## Troubleshooting/,/^## [^T]/p' "$source/README.md" |
    sed -n 's/^| \([0-9][0-9]*\).*/\1/p')
if [ "$statuses_in_manual" != "$statuses_in_readme" ]; then
    echo "manual page:" $statuses_in_manual >&2
    echo "README:" $statuses_in_readme >&2
    exit 1
fi
[ -n "$statuses_in_manual" ] || { echo "no troubleshooting rows" >&2; exit 1; }
