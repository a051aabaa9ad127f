#!/usr/bin/env bash
# Under a stacking window manager (openbox) on a virtual X server, every dialog the manager opens
# stands over the window it belongs to and takes the keyboard, and the keys pressed there answer
# it without focusing anything by hand: the question before an import, the duplicate question
# (still on top after the progress dialog's show delay; Enter answers the button Tab moved to),
# the import's summary, the new-birthday dialog, its phone message and its question before
# throwing input away. A window asked to come to the front ("rlkraise") does so.
set -euo pipefail
bin="$1"

source "$(dirname "$0")/../support/x_sandbox.sh"
manager=""
wm=""
trap '[ -n "$manager" ] && kill "$manager" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null; rm -rf "$sandbox"' EXIT
write_settings '"auto_check_update"=dword:00000000' '"lastsaverecordcount"=dword:00000002'

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not come up"

# A record file of version 3 (GBK version line, fields ended by the byte FF, CR LF): name, year,
# month, day, note, Gregorian, phone.
printf 'FILEVER(\xBD\xFB\xD6\xB9\xD0\xDE\xB8\xC4\xB4\xCB\xD0\xD0!) =0003\r\n' >"$sandbox/in.ntd"
for person in 'Bob|137' 'Alice|139'; do
  printf '%s\xff1990\xff5\xff3\xffnote\xffTrue\xff%s\xff\xff\xff\xff\xff0\xff\r\n' \
    "${person%|*}" "${person#*|}" >>"$sandbox/in.ntd"
done
"$bin/tessaly" add --name Alice --gregorian 1990-05-03 --phone 100 >/dev/null || fail "could not add Alice"

# The newest visible window of exactly that title.
window() {
  local id=""
  for _ in $(seq 150); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)"
    [ -n "$id" ] && { echo "$id"; return; }
    kill -0 "$manager" 2>/dev/null || fail "the manager ended while waiting for \"$1\""
    sleep 0.1
  done
  fail "no window \"$1\" appeared"
}
# The window is the active one (it has the keyboard) and the top of the window manager's
# stacking order.
on_top() {
  local id="$1" what="$2" active="" top=""
  for _ in $(seq 100); do
    active="$(xdotool getactivewindow 2>/dev/null || true)"
    top="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[ ,]//')"
    [ "$active" = "$id" ] && [ "$((top))" = "$id" ] && return 0
    sleep 0.1
  done
  fail "$what is not on top with the keyboard (active $active, top $top, want $id)"
}
gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -qx "$2" || return 0
    sleep 0.1
  done
  fail "the window \"$1\" did not close"
}
listed() { "$bin/tessaly" list --json; }

"$bin/WendelMgrP" "$sandbox/in.ntd" &
manager=$!
main="$(window 'Tessaly2012-.*')"

question="$(window Tessaly2012)"                 # 确认要把…记录导入吗?
on_top "$question" "the import question"
xdotool key Return
gone Tessaly2012 "$question"

replace="$(window 替换记录)"
on_top "$replace" "the duplicate question"
sleep 5                                           # longer than any progress dialog waits to show
on_top "$replace" "the duplicate question a while later"
xdotool key shift+Tab Return                      # from 忽略此记录 back to 替换
gone 替换记录 "$replace"

summary="$(window Tessaly2012)"                   # what the import did
on_top "$summary" "the import summary"
xdotool key Return
gone Tessaly2012 "$summary"
listed | grep -qF '"FName":"Alice","BYear":1990,"BMonth":5,"BDay":3,"FGregorian":true,"FCaption":"note","TelNum1":"139"' ||
  fail "Enter on 替换 did not replace Alice: $(listed)"
listed | grep -qF '"FName":"Bob"' || fail "Bob was not imported: $(listed)"

# Asked from elsewhere (the reminder program's "打开生日管理"), the window comes to the front.
xdotool windowminimize "$main"
for _ in $(seq 50); do [ "$(xdotool getactivewindow 2>/dev/null || true)" != "$main" ] && break; sleep 0.1; done
"$bin/tessaly" post rlkraise --to TMainF || fail "could not post rlkraise"
on_top "$main" "the main window asked to come to the front"

xdotool key Insert
dialog="$(window 添加新生日)"
on_top "$dialog" "the new-birthday dialog"
xdotool type --delay 30 "Wang Wu"
xdotool key Tab
xdotool type --delay 30 "1988.7.9."
xdotool key Tab
xdotool type --delay 30 "138 0000"
xdotool key alt+o
phone="$(window Tessaly2012)"                     # 似乎号码不对哦!
on_top "$phone" "the phone message over the new-birthday dialog"
xdotool key Return
gone Tessaly2012 "$phone"
on_top "$dialog" "the new-birthday dialog after the phone message"
xdotool key Escape
leave="$(window Tessaly2012)"                     # 您尚未保存…确认要退出吗?
on_top "$leave" "the question before throwing input away"
xdotool key Escape                                # 取消: the dialog stays
gone Tessaly2012 "$leave"
on_top "$dialog" "the new-birthday dialog kept open"
echo ok
