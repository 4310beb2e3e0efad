#!/usr/bin/env bash
# The style and fault checks (make lint): clang-format over the sources, tests
# and benchmarks (any change it would make fails), then clang-tidy with
# .clang-tidy over every source file, its findings errors.
#   lint.sh BUILD_DIR [JOBS]      BUILD_DIR holds compile_commands.json
# Exit status: 0 clean, 1 findings, 2 a tool or the compile database missing.
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: lint.sh BUILD_DIR [JOBS]}"
jobs="${2:-8}"

for tool in clang-format clang-tidy run-clang-tidy; do
  if ! command -v "$tool" >/dev/null; then
    echo "make lint: $tool is not installed (scripts/install-deps.sh lint installs it)" >&2
    exit 2
  fi
done
if [ ! -f "$build/compile_commands.json" ]; then
  echo "make lint: no $build/compile_commands.json; configure first (make configure)" >&2
  exit 2
fi

failed=0
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
# clang-format names each file it would change.
unformatted=$(printf '%s\0' "${sources[@]}" |
  xargs -0 -P "$jobs" -n 20 sh -c 'for f; do clang-format "$f" | cmp -s - "$f" || echo "$f"; done' sh | sort)
if [ -n "$unformatted" ]; then
  count=$(wc -l <<<"$unformatted")
  echo "make lint: clang-format would change $count files (make format rewrites them):" >&2
  head -20 <<<"$unformatted" | sed 's/^/  /' >&2
  [ "$count" -gt 20 ] && echo "  ... and $((count - 20)) more" >&2
  failed=1
else
  echo "clang-format: ${#sources[@]} files formatted"
fi

# Headers are seen through each layer's include root, a link into src/.
root="$(pwd -P)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -p "$build" -j "$jobs" -quiet -header-filter="^($root/src/|$(cd "$build" && pwd -P)/include-roots/)" \
  "^$root/src/" >"$log" 2>&1
status=$?
# One line per finding, each once (a header's finding comes from every file that includes it).
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ].*:[0-9]+:[0-9]+: (error|warning): ' | sort -u)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
  if [ -n "$findings" ]; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated|^Error while processing|^Suppressed|^Use -header-filter|^clang-tidy-[0-9]+ |^Enabled checks|^Running clang-tidy' >&2
    echo "make lint: clang-tidy found $(wc -l <<<"$findings") problems (above). Fix them; a false positive" \
      "gets // NOLINT(check-name) with the reason beside it." >&2
  else
    cat "$log" >&2
    echo "make lint: clang-tidy failed (above)" >&2
  fi
  failed=1
else
  echo "clang-tidy: $(grep -o "\"file\": \"$root/src/[^\"]*" "$build/compile_commands.json" | sort -u | wc -l) source files clean"
fi
exit "$failed"
