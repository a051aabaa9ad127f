#!/usr/bin/env bash
# Starts the real WendelMgrP in a sandboxed home under a virtual X server and checks that its
# window appears with its title, that a second start ends at once, that compaction and password
# change from the command line are refused while it has the database open (and that it still
# reads the file holding every record afterwards), that a record added with the keyboard alone
# is stored for other programs to read, that a day typed into the record panel is saved by
# Ctrl+S, and that posting "rlkcloseapp" closes it (answering the
# backup reminder that new records bring).
set -euo pipefail
bin="$1"

source "$(dirname "$0")/../support/x_sandbox.sh"
trap 'kill "$manager" 2>/dev/null || true; rm -rf "$sandbox"' EXIT
write_settings

version="$("$bin/tessaly" --version)"
title="Tessaly2012-($version)"

"$bin/WendelMgrP" &
manager=$!
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\"" && break
  kill -0 "$manager" 2>/dev/null || fail "the manager ended before its window appeared"
  sleep 0.1
done
xwininfo -root -tree | grep -qF "\"$title\"" || fail "no window titled $title"
[ -f "$XDG_DATA_HOME/rlk2009/BirthNty.Dat" ] || fail "the database file was not created"

start=$(date +%s%N)
timeout 10 "$bin/WendelMgrP" || fail "a second start did not end at once with 0"
[ $(( ($(date +%s%N) - start) / 1000000 )) -lt 5000 ] || fail "a second start took too long"
kill -0 "$manager" 2>/dev/null || fail "the second start disturbed the first"

# The id of the first window whose name matches the pattern, waiting up to thirty seconds for it.
window_named() {
  local id=""
  for _ in $(seq 300); do
    id="$(xdotool search --name "$1" 2>/dev/null | head -1)" && [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] && echo "$id"
}

# Gives the window the keyboard focus and waits until it has it (a busy machine is slow to).
focus() {
  for _ in $(seq 100); do
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window $1 did not get the keyboard focus"
}

# Posted to the manager's window class, then as a broadcast to every window: both close it.
closes_on() {
  "$bin/tessaly" post rlkcloseapp "$@" || fail "could not post rlkcloseapp $*"
  ends
}
ends() {
  for _ in $(seq 100); do
    kill -0 "$manager" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$manager" 2>/dev/null; then fail "rlkcloseapp $* did not close the manager"; fi
  wait "$manager" || fail "the manager did not end with 0"
}
closes_on --to TMainF

db="$XDG_DATA_HOME/rlk2009/BirthNty.Dat"
for name in 张三 李四 Tom; do
  "$bin/tessaly" add --name "$name" --gregorian 1990-05-03 >/dev/null || fail "could not add $name"
done
records="$("$bin/tessaly" list)"
[ "$(grep -c . <<<"$records")" -eq 3 ] || fail "the list does not show the three records: $records"

"$bin/WendelMgrP" &
manager=$!
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\"" && break
  sleep 0.1
done

# While the manager has the database open, the command line must not replace the file under it.
refused() {
  local what="$1"; shift
  local err
  if err="$("$@" 2>&1 >/dev/null)"; then fail "$what succeeded while the manager had the database open"; fi
  grep -qF "数据库文件正在被其他程序使用" <<<"$err" || fail "$what gave another reason: $err"
}
refused "compaction" "$bin/tessaly" compact
refused "password change" "$bin/tessaly" passwd <<<"new-password"
kill -0 "$manager" 2>/dev/null || fail "the manager ended during the refused maintenance"
# The manager still reads the file at the path (not a replaced one), and that file holds every
# record; the password is unchanged.
open_files="$(for fd in /proc/"$manager"/fd/*; do readlink "$fd"; done)"
grep -qxF "$db" <<<"$open_files" || fail "the manager does not hold $db open"
if grep -qF "$db (deleted)" <<<"$open_files"; then fail "the manager reads a deleted file"; fi
[ "$("$bin/tessaly" list)" = "$records" ] || fail "records changed by the refused maintenance"

# With the keyboard alone: Insert opens the new-birthday dialog, the name is typed, Tab moves to
# the date picker, the date is typed field by field, and Alt+O adds the record, which another
# process then reads. The name is Latin: xdotool types a character outside the keymap by remapping
# a spare key, which a slow program can read after the next remapping (Chinese input into the
# dialog is covered by its own tests).
main_window="$(window_named '^Tessaly2012-')" || fail "no main window to type into"
focus "$main_window"
xdotool key Insert
dialog="$(window_named '^添加新生日$')" || fail "Insert did not open the new-birthday dialog"
focus "$dialog"
xdotool type --delay 30 "Wang Wu"
xdotool key Tab
xdotool type --delay 30 "1988.7.9."
xdotool key alt+o
added=""
for _ in $(seq 300); do
  added="$("$bin/tessaly" list --json)"
  grep -qF '"FName":"Wang Wu","BYear":1988,"BMonth":7,"BDay":9,"FGregorian":true' <<<"$added" && break
  sleep 0.1
done
grep -qF '"FName":"Wang Wu","BYear":1988,"BMonth":7,"BDay":9,"FGregorian":true' <<<"$added" ||
  fail "the record typed in the manager is not listed: $added"

# The new record is shown in the record panel: a click on the day part of its date (right of the
# day's start, left of the drop-down button, on the panel's second row), "20" and Ctrl+S store
# the typed day without leaving the field first.
focus "$main_window"
eval "$(xdotool getwindowgeometry --shell "$main_window")"
xdotool mousemove --window "$main_window" $((WIDTH - 60)) 129 click 1
xdotool type --delay 30 "20"
xdotool key ctrl+s
for _ in $(seq 300); do
  added="$("$bin/tessaly" list --json)"
  grep -qF '"FName":"Wang Wu","BYear":1988,"BMonth":7,"BDay":20,' <<<"$added" && break
  sleep 0.1
done
grep -qF '"FName":"Wang Wu","BYear":1988,"BMonth":7,"BDay":20,' <<<"$added" ||
  fail "the day typed into the record panel was not saved by Ctrl+S: $added"
records="$("$bin/tessaly" list)"

# Four records against none backed up: closing reminds of the backup; No (Escape) closes.
"$bin/tessaly" post rlkcloseapp || fail "could not post rlkcloseapp"
question="$(window_named '^Tessaly2012$')" || fail "closing with new records did not remind of the backup"
focus "$question"
xdotool key Escape
ends
# Once the manager is gone, nothing holds the file any more.
"$bin/tessaly" compact >/dev/null || fail "compaction after the manager closed failed"
[ "$("$bin/tessaly" list)" = "$records" ] || fail "compaction lost records"
echo "ok"
