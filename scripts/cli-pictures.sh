#!/usr/bin/env bash
# Makes the README's pictures of the command line, docs/cli-smith-chart.svg,
# docs/cli-plot.svg, docs/cli-pattern.svg and docs/cli-tolerance.svg, from the program itself. Needs a built program (make program).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
binary="$repo/build/lobecad"
[ -x "$binary" ] || { echo "build the program first: make program" >&2; exit 1; }
cd "$repo/examples"
sweep=(3EL20M.INP --start 13.9 --step 0.025 --points 24 --centre 14.175)
"$binary" chart "${sweep[@]}" -o "$repo/docs/cli-smith-chart.svg" --force
"$binary" plot "${sweep[@]}" -o "$repo/docs/cli-plot.svg" --force
"$binary" pattern 5EL6M.INP -f 50.15 -o "$repo/docs/cli-pattern.svg" --force
"$binary" tolerance 16EL2M.INP --band 144:146 --picture "$repo/docs/cli-tolerance.svg" --force --quiet >/dev/null
