#!/bin/sh
# Remakes src/model/engine/mom_end_shift.cpp from NEC-2's lone wires
# (tests/engine/fixtures/nec/lone-wires.txt, made by record-nec-fixtures.py),
# with the method of moments of the engine built in BUILD_DIR (default build).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
cmake --build "$build" --target engine
${CXX:-g++} -std=c++20 -O2 -I"$build/include-roots/engine" -I"$build/include-roots/core" \
  "$root/scripts/fit-mom-end-shift.cpp" "$build/libengine.a" "$build/libcore.a" -lpthread -o "$tool/fit"
"$tool/fit" "$root/tests/engine/fixtures/nec/lone-wires.txt" > "$tool/mom_end_shift.cpp"
mv "$tool/mom_end_shift.cpp" "$root/src/model/engine/mom_end_shift.cpp"
echo "wrote src/model/engine/mom_end_shift.cpp"
