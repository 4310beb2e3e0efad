#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build on a copy of its seed corpus, for a
# number of seconds, or (with FUZZ_RUNS set) for a fixed number of inputs from
# a fixed seed, which makes a CI run repeatable. Fails when any target finds a
# crash, a hang or a sanitizer report.
set -euo pipefail
build=${1:?build folder}
seconds=${2:-60}
if [ -n "${FUZZ_RUNS:-}" ]; then
  budget=(-runs="$FUZZ_RUNS" -seed=1)
  what="$FUZZ_RUNS inputs"
else
  budget=(-max_total_time="$seconds")
  what="${seconds}s"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus" "$build/findings/$name"
  [ -d "$root/tests/fuzz/$name" ] && cp -n "$root/tests/fuzz/$name"/* "$corpus"/ 2>/dev/null || true
  # A target's own dictionary (tests/fuzz/NAME.dict) and flags (NAME.flags).
  extra=()
  [ -f "$root/tests/fuzz/$name.dict" ] && extra+=(-dict="$root/tests/fuzz/$name.dict")
  [ -f "$root/tests/fuzz/$name.flags" ] && read -r -a flags < "$root/tests/fuzz/$name.flags" && extra+=("${flags[@]}")
  echo "== $name for $what"
  if ! "$target" "$corpus" "${budget[@]}" "${extra[@]}" -timeout=20 -rss_limit_mb=4096 \
      -artifact_prefix="$build/findings/$name/" -print_final_stats=1 2>"$build/$name.log"; then
    echo "!! $name found a problem; see $build/$name.log and $build/findings/$name/"
    tail -n 40 "$build/$name.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$build/$name.log" || true
  fi
done
exit $status
