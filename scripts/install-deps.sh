#!/usr/bin/env bash
# Installs the Debian packages that the build needs, when they are missing.
#   install-deps.sh          what the program itself needs (make run)
#   install-deps.sh test     also what the tests and benchmarks need (make test)
#   install-deps.sh fuzz     also clang for the libFuzzer build (make fuzz)
#   install-deps.sh package  also what the Debian package is made with (make package)
# As root it installs them with apt-get, after asking on the terminal, unless
# YES is set (make run YES=1), CI is set, or standard input is no terminal.
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev libcli11-dev nlohmann-json3-dev libcairo2-dev
          libnlopt-cxx-dev zlib1g-dev libtomlplusplus-dev
          # terminal descriptions of the graphics terminals (kitty, foot, mlterm, ...), so that
          # their TERM is known here, also over ssh
          ncurses-term kitty-terminfo)
case "${1:-}" in
  test) packages+=(libgtest-dev libgmock-dev libbenchmark-dev tmux nec2c python3 poppler-utils libxml2-dev hyperfine lintian) ;;
  fuzz) packages+=(libgtest-dev libgmock-dev clang libclang-rt-14-dev) ;;
  package) packages+=(dpkg-dev) ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  if [ -z "${YES:-}" ] && [ -z "${CI:-}" ] && [ -t 0 ]; then
    echo "LOBECAD needs these Debian packages, which are not installed:"
    echo "  ${missing[*]}"
    printf "Install them now with apt-get? [y/N] "
    answer=""
    read -r answer || true
    case "$answer" in
      y | Y | yes | Yes | YES) ;;
      *)
        echo "Nothing installed. Install them with:  apt-get install ${missing[*]}" >&2
        echo "or answer y, or run again with YES=1 to install without asking." >&2
        exit 1
        ;;
    esac
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
