#!/usr/bin/env bash
# Starts the real WendelMgrP with a record file as its argument under a virtual X server: it asks
# whether to import the file and imports it on Yes (Enter). A second start with another record
# file while the manager runs hands that file to the running window, which asks and imports too.
set -euo pipefail
bin="$1"

source "$(dirname "$0")/../support/x_sandbox.sh"
manager=""
trap '[ -n "$manager" ] && kill "$manager" 2>/dev/null; rm -rf "$sandbox"' EXIT
# The three records imported below count as backed up, so closing asks no backup question.
write_settings '"auto_check_update"=dword:00000000' '"lastsaverecordcount"=dword:00000003'

version="$("$bin/tessaly" --version)"
title="Tessaly2012-($version)"

# A record file of version 3 (GBK version line, fields ended by the byte FF, CR LF).
record_file() {
  local path="$1"; shift
  printf 'FILEVER(\xBD\xFB\xD6\xB9\xD0\xDE\xB8\xC4\xB4\xCB\xD0\xD0!) =0003\r\n' >"$path"
  for name in "$@"; do
    printf '%s\xff1990\xff5\xff3\xffnote\xffTrue\xff139\xff\xff\xff\xff\xff0\xff\r\n' "$name" >>"$path"
  done
}
record_file "$sandbox/first.ntd" Alice Bob
record_file "$sandbox/second.ntd" Carol

# Waits for a window whose title is exactly the text and answers it with Enter (its default
# button: Yes for a question, OK for a message).
answer_enter() {
  local name="$1" id=""
  for _ in $(seq 150); do
    id="$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1 || true)"
    [ -n "$id" ] && break
    kill -0 "$manager" 2>/dev/null || fail "the manager ended while waiting for \"$name\""
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window \"$name\" appeared"
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  sleep 0.2
  xdotool key Return
  # The next box may carry the same title: wait for this one to go.
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | grep -qx "$id" || return 0
    sleep 0.1
  done
  fail "the window \"$name\" did not close on Enter"
}

listed() { "$bin/tessaly" list --json; }
wait_listed() {
  for _ in $(seq 100); do
    listed | grep -qF "\"$1\"" && return 0
    sleep 0.1
  done
  fail "$1 was not imported: $(listed)"
}

"$bin/WendelMgrP" "$sandbox/first.ntd" &
manager=$!
# The question, then the import's message; both boxes carry the program's title.
answer_enter "Tessaly2012"
wait_listed Alice
wait_listed Bob
answer_enter "Tessaly2012"
xwininfo -root -tree | grep -qF "\"$title\"" || fail "no main window titled $title"
# The manager registered record files for this user: the file manager opens them with it.
default_app="$(xdg-mime query default application/x-tessaly-record 2>/dev/null || true)"
[ "$default_app" = "tessaly.desktop" ] || fail "record files do not open in the manager: '$default_app'"
[ "$(xdg-mime query filetype "$sandbox/first.ntd")" = "application/x-tessaly-record" ] ||
  fail "a record file is not recognised: $(xdg-mime query filetype "$sandbox/first.ntd")"

# A second start with a file ends at once and hands the file over.
timeout 10 "$bin/WendelMgrP" "$sandbox/second.ntd" || fail "the second start did not end with 0"
kill -0 "$manager" 2>/dev/null || fail "the second start disturbed the first"
answer_enter "Tessaly2012"
wait_listed Carol
answer_enter "Tessaly2012"
[ "$(listed | grep -o '"FName"' | wc -l)" -eq 3 ] || fail "not exactly three records: $(listed)"

"$bin/tessaly" post rlkcloseapp --to TMainF || fail "could not post rlkcloseapp"
for _ in $(seq 100); do
  kill -0 "$manager" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$manager" 2>/dev/null; then fail "the manager did not close"; fi
wait "$manager" || fail "the manager did not end with 0"
manager=""
echo "ok"
