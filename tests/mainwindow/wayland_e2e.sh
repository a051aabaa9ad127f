#!/usr/bin/env bash
# Runs the real manager and reminder program as Wayland clients of a headless weston: they start,
# show their windows, a second manager start hands its record file to the first, which asks
# about it in a message box, and both programs end cleanly when told to. Windows are seen in the
# programs' own Wayland protocol log (WAYLAND_DEBUG): a top-level with its title whose surface
# got a buffer after the compositor configured it. Exits 77 (skipped) only when weston cannot
# start on this machine.
set -euo pipefail
bin="$1"

source "$(dirname "$0")/../support/x_sandbox.sh"
weston_pid="" manager="" notifier=""
stop() {
  for pid in $manager $notifier $weston_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$sandbox"
}
trap stop EXIT

# Wayland only: no X display to fall back to, and the compositor's socket in the sandbox.
unset DISPLAY
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tessaly-wayland-check
# A sanitizer build reports the Wayland client library's own leaks as the exit code.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/../support" && pwd)/lsan_wayland.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
  --width=1280 --height=1024 >"$sandbox/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if ! [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; then
  echo "SKIP: weston's headless compositor cannot start here:"
  cat "$sandbox/weston.log"
  exit 77
fi

write_settings '"auto_check_update"=dword:00000000'
version="$("$bin/tessaly" --version)"

# Whether the program logging to the file has shown a top-level window with exactly this title:
# the title set, weston's configure of its surface acknowledged, then a buffer attached to it.
# Wayland reuses the ids of destroyed objects, so only the log from the last such title counts.
shown() {
  local log="$1" title="$2" line after toplevel xdg surface
  line="$(grep -nF ".set_title(\"$title\")" "$log" | tail -n1 | cut -d: -f1)"
  [ -n "$line" ] || return 1
  toplevel="$(sed -n "${line}p" "$log" | grep -oE 'xdg_toplevel@[0-9]+')" || return 1
  # The xdg_surface that made this top-level, and the wl_surface it was made for: both come
  # just before the title.
  xdg="$(head -n "$line" "$log" | grep -oE "xdg_surface@[0-9]+\.get_toplevel\(new id ${toplevel}\)" |
    tail -n1 | grep -oE '^xdg_surface@[0-9]+')" || return 1
  surface="$(head -n "$line" "$log" | grep -oE "get_xdg_surface\(new id ${xdg}, wl_surface@[0-9]+\)" |
    tail -n1 | grep -oE 'wl_surface@[0-9]+')" || return 1
  after="$(tail -n "+$line" "$log")"
  grep -qE " ${xdg}\.ack_configure\(" <<<"$after" || return 1
  grep -qE " ${surface}\.attach\(wl_buffer@[0-9]+" <<<"$after"
}
wait_shown() {
  local log="$1" title="$2" pid="$3"
  for _ in $(seq 300); do
    shown "$log" "$title" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended before \"$title\" was shown: $(tail -n5 "$log")"
    sleep 0.1
  done
  fail "no window \"$title\" was shown"
}
# Waits for the program to end by itself and checks that it ended with 0.
ends() {
  local pid="$1" what="$2"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then fail "$what did not end"; fi
  wait "$pid" || fail "$what did not end with 0"
}

# A record file of version 3 (GBK version line, fields ended by the byte FF, CR LF).
printf 'FILEVER(\xBD\xFB\xD6\xB9\xD0\xDE\xB8\xC4\xB4\xCB\xD0\xD0!) =0003\r\n' >"$sandbox/carol.ntd"
printf '%s\xff1990\xff5\xff3\xffnote\xffTrue\xff139\xff\xff\xff\xff\xff0\xff\r\n' Carol \
  >>"$sandbox/carol.ntd"

WAYLAND_DEBUG=client "$bin/WendelMgrP" 2>"$sandbox/manager.log" &
manager=$!
wait_shown "$sandbox/manager.log" "Tessaly2012-($version)" "$manager"

# A second start with a record file ends at once and hands the file over: the first asks
# whether to import it, in a message box over its window.
timeout 10 "$bin/WendelMgrP" "$sandbox/carol.ntd" || fail "the second start did not end with 0"
kill -0 "$manager" 2>/dev/null || fail "the second start disturbed the first"
wait_shown "$sandbox/manager.log" "Tessaly2012" "$manager"
# The box is the main window's child, so the compositor keeps it over the window.
main_toplevel="$(grep -F ".set_title(\"Tessaly2012-($version)\")" "$sandbox/manager.log" | tail -n1 |
  grep -oE 'xdg_toplevel@[0-9]+')"
box_toplevel="$(grep -F '.set_title("Tessaly2012")' "$sandbox/manager.log" | tail -n1 |
  grep -oE 'xdg_toplevel@[0-9]+')"
grep -qF "${box_toplevel}.set_parent(${main_toplevel})" "$sandbox/manager.log" ||
  fail "the question about the handed-over file does not stand over the main window"

# Told to close while the question is open, it closes without importing.
"$bin/tessaly" post rlkcloseapp --to TMainF || fail "could not post rlkcloseapp"
ends "$manager" "the manager"
"$bin/tessaly" list | grep -qF Carol && fail "a file nobody said yes to was imported"
manager=""

# The reminder program, asked to check at once, shows its window: nobody is due.
WAYLAND_DEBUG=client "$bin/WendelNtyP" msg 2>"$sandbox/notifier.log" &
notifier=$!
wait_shown "$sandbox/notifier.log" "生日提醒" "$notifier"
timeout 10 "$bin/WendelNtyP" msg || fail "a second reminder start did not end with 0"
kill -0 "$notifier" 2>/dev/null || fail "the second reminder start disturbed the first"
"$bin/tessaly" post rlkquitnotify --to TRLKNotifyF || fail "could not tell the reminder program to quit"
ends "$notifier" "the reminder program"
notifier=""
echo "ok"
