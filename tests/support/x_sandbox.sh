# Sourced by the checks that run the real programs under a virtual X server: a sandboxed home in
# $sandbox (the caller's exit trap removes it), its XDG folders, no session bus (so no keyring
# answers), and a real X window even where the other tests render offscreen.
sandbox="$(mktemp -d)"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data"
export XDG_CONFIG_DIRS="$sandbox/xdg" XDG_RUNTIME_DIR="$sandbox/run"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$sandbox/no-bus"
export QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME/rlk2009" "$XDG_DATA_HOME" "$XDG_CONFIG_DIRS" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The manager's settings: not a first run, no keeper daemon started and no autostart entry written
# behind the check's back; each argument is one more value line, such as
# '"lastsaverecordcount"=dword:00000003'.
write_settings() {
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n'
    # Every save writes the database entry; a file without it would be a damaged one.
    printf '%s\r\n' '"runonce"=dword:00000001' '"autodaemon"=dword:00000000' \
      '"AutoStartup"=dword:00000000' "\"DBFileName\"=\"$XDG_DATA_HOME/rlk2009/BirthNty.Dat\"" "$@"
  } >"$XDG_CONFIG_HOME/rlk2009/user.reg"
}
