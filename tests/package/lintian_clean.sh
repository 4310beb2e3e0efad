#!/usr/bin/env bash
# The Debian package as make package builds it passes lintian: no error and no
# warning (the one override it ships aside). BUILD_DIR is a configured and
# built tree.
#   lintian_clean.sh BUILD_DIR
set -euo pipefail
build="$1"
command -v lintian >/dev/null || { echo "lintian is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/*.deb)"
# Everything a user reads is there, compressed where Debian wants it.
listing="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/lobecad ./usr/share/man/man1/lobecad.1.gz ./usr/share/doc/lobecad/copyright \
            ./usr/share/doc/lobecad/changelog.Debian.gz ./usr/share/doc/lobecad/README.md \
            ./usr/share/doc/lobecad/docs/smith-chart-graphics.png ./usr/lib/lobecad/liblobecad-draw.so; do
  grep -q " $path\$" <<<"$listing" || { echo "missing from the package: $path"; exit 1; }
done
maintainer="$(dpkg-deb -f "$deb" Maintainer)"
[[ "$maintainer" == *"<"*"@"*">" ]] || { echo "the maintainer has no mail address: $maintainer"; exit 1; }
if ! findings="$(lintian --fail-on error,warning "$deb" 2>&1)"; then
  echo "$findings"
  exit 1
fi
echo "lintian: $(basename "$deb") is clean"
