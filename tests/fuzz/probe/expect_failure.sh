#!/usr/bin/env bash
# Builds SOURCE with the given sanitizer flags and runs it: succeeds only when
# the run fails, as a run that meets undefined behaviour must.
set -u
cxx=$1 source=$2 out=$3
shift 3
"$cxx" "$@" -o "$out" "$source" || { echo "cannot build $source"; exit 2; }
if "$out"; then
  echo "the run went on past undefined behaviour"
  exit 1
fi
exit 0
