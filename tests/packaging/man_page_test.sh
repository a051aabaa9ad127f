#!/usr/bin/env bash
# The man page lists exactly what "tessaly --help" lists: every command's usage line with its
# summary, and every option with its description, word for word and in the same order.
# Usage: man_page_test.sh TESSALY MAN_PAGE
set -euo pipefail
tessaly="$1" page="$2"

# "--help": pairs of an indented usage or option line and its description.
from_help() {
  "$tessaly" --help | awk '
    /^  tessaly / { usage = substr($0, 3); next }
    /^      / && usage != "" { sub(/^ +/, ""); print usage " :: " $0; usage = ""; next }
    /^  --/ { line = substr($0, 3); split(line, parts, /  +/); print parts[1] " :: " parts[2] }'
}

# The man page: each ".TP" entry of the commands and options sections, its ".B" line and the text
# line after it, with the roff escapes of the dashes and the quotes undone.
from_page() {
  awk '
    /^\.SH/ { listed = ($2 == "命令" || $2 == "选项"); next }
    listed && /^\.TP/ { entry = 1; next }
    listed && entry == 1 && /^\.B / { term = substr($0, 4); gsub(/"/, "", term); entry = 2; next }
    listed && entry == 2 { print term " :: " $0; entry = 0 }' "$page" | sed -e 's/\\-/-/g' -e 's/\\://g'
}

if ! diff -u <(from_help) <(from_page); then
  echo "the man page $page and tessaly --help differ (- help, + man page)" >&2
  exit 1
fi
echo "the man page lists the $(from_help | wc -l) commands and options of tessaly --help"
