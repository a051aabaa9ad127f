#!/usr/bin/env bash
# The resident reminder program between checks: its resident memory after a check over 100,000
# records, and the processor time it takes while it waits (it should take none: it sleeps on
# timers and sockets). Needs a build with the programs in build/bin.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/bin}"
idle="${IDLE_SECONDS:-20}"
sandbox="$(mktemp -d)"
notifier=""
trap '[ -n "$notifier" ] && kill "$notifier" 2>/dev/null; rm -rf "$sandbox"' EXIT
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data"
export XDG_CONFIG_DIRS="$sandbox/xdg" XDG_RUNTIME_DIR="$sandbox/run"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$sandbox/no-bus" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$bin/tessaly" init >/dev/null
db="$XDG_DATA_HOME/rlk2009/BirthNty.Dat"
sqlcipher "$db" >/dev/null <<'SQL'
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO BirthDay(FName,BYear,BMonth,BDay,FGregorian,FCaption,TelNum1)
SELECT '人' || i, 1950 + i % 60, 1 + i % 12, 1 + (i / 12) % 28, i % 2, '生日快乐，记得买蛋糕', '13800138000' FROM n;
SQL

"$bin/WendelNtyP" --today 2025-08-08 2>/dev/null &
notifier=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/rlk/TRLKNotifyF.sock" ] && break; sleep 0.1; done
sleep 5 # the first check and the reminder window
ticks() { awk '{print $14 + $15}' "/proc/$notifier/stat"; }
rss() { awk '/^VmRSS/ {print $2 " " $3}' "/proc/$notifier/status"; }
echo "resident memory after a check over 100,000 records: $(rss)"
before=$(ticks)
sleep "$idle"
after=$(ticks)
echo "processor time while waiting ${idle} s: $((after - before)) ticks of 1/$(getconf CLK_TCK) s"
"$bin/WendelNtyP" msg
sleep 5
echo "resident memory after a second check (msg): $(rss)"
