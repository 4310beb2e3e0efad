#!/usr/bin/env bash
# Makes the README's pictures of the Smith chart from the program's own output:
# docs/smith-chart-graphics.png, the kitty picture the program sends to a
# graphics terminal (the same canvas sixel shows), and docs/smith-chart-braille.png,
# the braille screen as tmux shows it. Needs a built program (make program),
# tmux and python3.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
binary="$repo/build/lobecad"
[ -x "$binary" ] || { echo "build the program first: make program" >&2; exit 1; }
work="$(mktemp -d)"
socket="lobecad-pictures-$$"
cleanup() { tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cp "$repo/examples/3EL20M.INP" "$work/"

# Types the road from the start menu to the chart of a sweep of 3EL20M.INP.
to_chart() {
  local keys=(U Down Enter Escape G 13.9 Enter .05 Enter 14.2 Enter Y N)
  sleep 1
  for k in "${keys[@]}"; do
    tmux -L "$socket" send-keys -t pictures "$k"
    sleep 0.4
  done
  sleep 1
}

run() {
  tmux -L "$socket" -f /dev/null new-session -d -s pictures -x 80 -y 25 \
    "cd '$work' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 $1; sleep 60"
}

run "python3 '$repo/tests/terminal/fake_kitty_terminal.py' --cell 8x16 '$work/kitty.log' '$binary'"
to_chart
python3 "$repo/scripts/terminal_pictures.py" kitty "$work/kitty.log" "$repo/docs/smith-chart-graphics.png"
tmux -L "$socket" kill-server

run "'$binary'"
to_chart
tmux -L "$socket" capture-pane -p -e -t pictures > "$work/braille.txt"
python3 "$repo/scripts/terminal_pictures.py" capture "$work/braille.txt" "$repo/docs/smith-chart-braille.png"
ls -l "$repo/docs/"
