#!/usr/bin/env bash
# The options dialog in a real (virtual) X window, driven from the keyboard: on the page
# "数据管理" the user turns password protection on, answers Yes to setting a password now, types
# it twice and confirms with OK. Afterwards the command line cannot read the file without the
# password and reads it with it, and the manager asks for the password at its next start and
# shows its window once it is given. No keyring answers here, so the password lives nowhere but
# in the user's head.
set -euo pipefail
options_window="$1"
bin="$2"
password='e2e-Geheim-7'

source "$(dirname "$0")/../support/x_sandbox.sh"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$sandbox"' EXIT
# The two records added below count as backed up, so closing the manager asks nothing.
write_settings '"lastsaverecordcount"=dword:00000002'

# The window of that exact title, once it is there (10 seconds at most).
window() {
  local id
  for _ in $(seq 100); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1)" && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window titled $1"
}
# Keys for the window of that title.
keys() {
  local id; id="$(window "$1")"; shift
  xdotool windowfocus --sync "$id"
  xdotool key --clearmodifiers --delay 80 "$@"
}
typed() {
  local id; id="$(window "$1")"
  xdotool windowfocus --sync "$id"
  xdotool type --clearmodifiers --delay 40 "$2"
  xdotool key --clearmodifiers Return
}

for name in 张三 李四; do
  "$bin/tessaly" add --name "$name" --gregorian 1990-05-03 >/dev/null || fail "could not add $name"
done
records="$("$bin/tessaly" list)"

"$options_window" &
options=$!
pids+=("$options")
# The page "数据管理", then the protection box: Ctrl+Tab moves between the pages, Tab from the
# page's tab to its first control.
keys "设置" ctrl+Tab ctrl+Tab Tab space
keys "Tessaly2012" Return                     # "似乎你还没有设定密码，要现在设定吗？": 是
typed "密码输入对话框" "$password"             # 请输入新密码：
typed "密码输入对话框" "$password"             # 请再输入一次新密码：
keys "Tessaly2012" Return                     # 好像成功了！
keys "Tessaly2012" Return                     # the keyring could not keep it
keys "设置" Return                             # 确定
for _ in $(seq 100); do kill -0 "$options" 2>/dev/null || break; sleep 0.1; done
kill -0 "$options" 2>/dev/null && fail "the options dialog did not close on OK"
wait "$options" || fail "the options dialog did not end with OK"

hive="$(cat "$XDG_CONFIG_HOME/rlk2009/user.reg")"
grep -qF '"wspsah"=dword:00000001' <<<"$hive" || fail "password protection is not on: $hive"
grep -qF "$password" <<<"$hive" && fail "the password is in the hive"

if "$bin/tessaly" list >/dev/null 2>&1; then fail "the file reads without its password"; fi
[ "$(printf '%s\n' "$password" | "$bin/tessaly" --password-stdin list)" = "$records" ] ||
  fail "the file does not read with its password"

"$bin/WendelMgrP" &
manager=$!
pids+=("$manager")
typed "密码输入对话框" "$password"
version="$("$bin/tessaly" --version)"
window "Tessaly2012-\\($version\\)" >/dev/null
kill -0 "$manager" 2>/dev/null || fail "the manager ended after the password"
"$bin/tessaly" post rlkcloseapp --to TMainF || fail "could not close the manager"
for _ in $(seq 100); do kill -0 "$manager" 2>/dev/null || break; sleep 0.1; done
kill -0 "$manager" 2>/dev/null && fail "the manager did not close"
wait "$manager" || fail "the manager did not end with 0"
echo ok
