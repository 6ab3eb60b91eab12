#!/usr/bin/env bash
# The drop-action child's own time, from its start to its exit, for a zip of one small file (its start, the
# off-screen application object, the work and the outcome line), and for bad arguments (the start alone).
# Usage: bench/dropchild.sh [build dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-20}
ondrel="$build/src/ondrel"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "some text" > "$work/one.txt"
measure() {
  local total=0 best=999999 t s e
  for _ in $(seq "$runs"); do
    s=$(date +%s%N)
    "$ondrel" "$@" >/dev/null 2>&1 || true
    e=$(date +%s%N)
    t=$(( (e - s) / 1000 ))
    total=$(( total + t ))
    (( t < best )) && best=$t
  done
  echo "mean $(( total / runs / 1000 )) ms, best $(( best / 1000 )) ms"
}
echo "zip of one file:  $(measure --drop-action zip --into "$work/out" -- "$work/one.txt")"
echo "bad arguments:    $(measure --drop-action none -- "$work/one.txt")"
