#!/usr/bin/env bash
# Builds the Debian packages from this build folder, checks them with lintian, unpacks them into a
# temp root and checks the installed layout from there: every program carries the version, runs
# from the program folder and finds the library beside it; tessaly converts a date; the desktop
# entry, the MIME type, the polkit action and the pkg-config file are valid and name the installed
# paths; the per-user file type registration writes what the package installs, and from the
# installed program writes nothing.
# Usage: package_test.sh BUILD_DIR VERSION PROBE LUNACORE_USER_SOURCE
set -euo pipefail
build="$1" version="$2" probe="$3" user_source="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A machine of our own: nothing of the real user's is read or written.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_DIRS="$work/etc/xdg"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
arch="$(dpkg --print-architecture)"
deb="$work/out/tessaly_${version}_${arch}.deb"
dev="$work/out/tessaly-dev_${version}_${arch}.deb"
[ -f "$deb" ] && [ -f "$dev" ] || { ls "$work/out" >&2; fail "packages not named tessaly[-dev]_${version}_${arch}.deb"; }

echo "--- lintian"
lintian --fail-on error --display-info "$deb" "$dev" | tee "$work/lintian.log" || fail "lintian reports errors"

echo "--- dependencies"
dpkg-deb -f "$deb" Depends | tee "$work/depends"
grep -q 'libsqlcipher1 (>= 4.6)' "$work/depends" || fail "SQLCipher 4.6 missing from the dependencies"
grep -q 'libqt6widgets6' "$work/depends" || fail "Qt Widgets missing from the computed dependencies"

root="$work/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$dev" "$root"
programs="$root/usr/lib/tessaly"

echo "--- programs"
[ "$(readlink "$root/usr/bin/tessaly")" = ../lib/tessaly/tessaly ] || fail "/usr/bin/tessaly is not the program folder's tessaly"
for program in WendelMgrP Halvine RolarkDaemonP tessaly; do
  [ -x "$programs/$program" ] || fail "$program missing from the program folder"
done
# Every program of the folder, the reminder program too once it is built.
for file in "$programs"/*; do
  program="$(basename "$file")"
  [[ "$program" != lib* ]] || continue
  [ "$("$probe" version "$file")" = "$version" ] || fail "$program does not carry version $version"
  libraries="$(ldd "$file")"
  [[ "$libraries" != *"not found"* ]] || fail "$program does not find its libraries: $libraries"
  if [[ "$libraries" == *liblunacore* ]]; then
    [[ "$libraries" == *"liblunacore.so.1 => $programs/liblunacore.so.1 "* ]] ||
      fail "$program does not use the library beside it: $libraries"
  fi
done
[ "$(readelf -d "$programs/liblunacore.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')" = liblunacore.so.1 ] ||
  fail "liblunacore has no SONAME liblunacore.so.1"
[ "$("$root/usr/bin/tessaly" --version)" = "$version" ] || fail "tessaly --version"
[ "$("$root/usr/bin/tessaly" lunar 2023-03-22)" = "2023 -2 1" ] || fail "tessaly lunar 2023-03-22"
"$programs/Halvine" --help >/dev/null || fail "Halvine --help"

echo "--- calendar library for other programs"
pc="$(find "$root/usr/lib" -name lunacore.pc)"
[ "$(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --variable=libdir lunacore)" = /usr/lib/tessaly ] ||
  fail "lunacore.pc does not name the program folder"
grep -q -- '-Wl,-rpath,${libdir}' "$pc" || fail "lunacore.pc does not let programs find the library at run time"
# The unpacked root stands in for /: pkg-config puts it before the paths.
flags="$(PKG_CONFIG_PATH="$(dirname "$pc")" PKG_CONFIG_SYSROOT_DIR="$root" pkg-config --cflags --libs lunacore)"
# shellcheck disable=SC2086
g++ -std=c++20 -o "$work/lunacore_user" "$user_source" $flags
[ "$("$work/lunacore_user")" = "2023 2 1 1" ] || fail "a program built on lunacore.pc"

echo "--- desktop entry, MIME type, polkit action"
entry="$root/usr/share/applications/tessaly.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=/usr/lib/tessaly/WendelMgrP %f' "$entry" || fail "the desktop entry does not start the installed manager"
grep -qx 'MimeType=application/x-tessaly-record;text/vcard;text/x-vcard;' "$entry" || fail "the desktop entry does not open record files and vCards"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/tessaly.svg" ] || fail "icon missing"
xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/tessaly.svg" || fail "the icon is no well-formed SVG"

policy="$root/usr/share/polkit-1/actions/org.orvelle.tessaly.policy"
xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$policy" || fail "polkit policy against its DTD"
exec_path="$(xmllint --xpath 'string(//annotate[@key="org.freedesktop.policykit.exec.path"])' "$policy")"
[ "$exec_path" = /usr/lib/tessaly/Halvine ] || fail "the polkit action names $exec_path"
[ -x "$root$exec_path" ] || fail "the polkit action names a program the package lacks"
[ "$(xmllint --xpath 'string(//allow_active)' "$policy")" = auth_admin_keep ] || fail "allow_active"

echo "--- the user manual"
manual="$root/usr/share/tessaly/manual"
for page in index.html help.html manual.css; do
  [ -s "$manual/$page" ] || fail "the manual's $page is not installed"
done
for page in "$manual"/*.html; do
  # The links and pictures inside the manual: no scheme, the anchor left off.
  for target in $(grep -oE '(href|src)="[^"]*"' "$page" | sed -E 's/^[a-z]+="//; s/"$//; s/#.*//' |
                  grep -v -e ':' -e '^$' || true); do
    [ -f "$manual/$target" ] || fail "$(basename "$page") names $target, which the package lacks"
  done
done
[ "$("$probe" manual "$programs/")" = "$programs/../../share/tessaly/manual/index.html" ] ||
  fail "the installed programs do not find the manual"

echo "--- record files recognised by name and by content"
mime="$work/system/mime"
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/tessaly-record.xml" "$mime/packages/"
update-mime-database "$mime"
record_type() { XDG_DATA_DIRS="$1:/usr/share" xdg-mime query filetype "$2"; }
files="$work/files"
mkdir -p "$files"
: >"$files/birthdays.ntd"
printf 'FILEVER(\xbd\xfb\xd6\xb9\xd0\xde\xb8\xc4\xb4\xcb\xd0\xd0!) =0003\r\n' >"$files/birthdays-backup"
printf 'name,1990-05-03,\r\n' >"$files/plain-text"
[ "$(record_type "$work/system" "$files/birthdays.ntd")" = application/x-tessaly-record ] || fail "record file by name"
[ "$(record_type "$work/system" "$files/birthdays-backup")" = application/x-tessaly-record ] || fail "record file by content"
[ "$(record_type "$work/system" "$files/plain-text")" != application/x-tessaly-record ] || fail "any text taken for a record file"

echo "--- per-user registration"
"$probe" register '"/opt/build/bin/WendelMgrP" "%1"'
cmp "$XDG_DATA_HOME/mime/packages/tessaly-record.xml" "$root/usr/share/mime/packages/tessaly-record.xml" ||
  fail "the per-user MIME type differs from the package's"
diff <(grep -v '^Exec=' "$XDG_DATA_HOME/applications/tessaly.desktop") <(grep -v '^Exec=' "$entry") ||
  fail "the per-user desktop entry differs from the package's"
# Run from the installed folder, the system registration serves and the user's copies go.
XDG_DATA_DIRS="$root/usr/share" "$probe" register '"/usr/lib/tessaly/WendelMgrP" "%1"'
[ ! -e "$XDG_DATA_HOME/applications/tessaly.desktop" ] && [ ! -e "$XDG_DATA_HOME/mime/packages/tessaly-record.xml" ] ||
  fail "the user's registration was left beside the installed one"

echo "--- nothing in a fresh home"
rm -rf "$HOME" && mkdir -p "$HOME"
"$root/usr/bin/tessaly" --version >/dev/null
"$root/usr/bin/tessaly" lunar 2023-03-22 >/dev/null
XDG_DATA_DIRS="$root/usr/share" "$probe" register '"/usr/lib/tessaly/WendelMgrP" "%1"'
left="$(find "$HOME" -mindepth 1)"
[ -z "$left" ] || fail "the installed programs left in the home folder: $left"

echo "packages $(basename "$deb") and $(basename "$dev") check out"
