#!/usr/bin/env bash
# A packager's plain release build: configured without our warning switch, it must not turn
# warnings into errors, and GCC's -O3 must compile the store's record statements (whose inlined
# std::string code makes GCC 12 warn falsely). With the switch, warnings are errors again.
# Usage: plain_build_test.sh SOURCE_DIR
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
object=manager/store/CMakeFiles/tessaly_store.dir/PersonStatements.cpp.o

cmake -S "$src" -B "$work/plain" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALY_BENCH=OFF >/dev/null
if grep -q -- '-Werror' "$work/plain/compile_commands.json"; then
  echo "a plain build turns warnings into errors:" >&2
  grep -m1 -o -- '-W[a-z=-]*error[a-z=-]*' "$work/plain/compile_commands.json" >&2
  exit 1
fi
cmake --build "$work/plain" --target "$object"

cmake -S "$src" -B "$work/strict" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALY_BENCH=OFF \
  -DTESSALY_WERROR=ON >/dev/null
grep -q -- '-Werror' "$work/strict/compile_commands.json" || {
  echo "TESSALY_WERROR=ON does not turn warnings into errors" >&2
  exit 1
}
cmake --build "$work/strict" --target "$object"
echo "plain and strict release builds compile $object"
