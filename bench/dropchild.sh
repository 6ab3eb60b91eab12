#!/usr/bin/env bash
# The drop-action child end to end, from its start to its exit, as the ring starts it: a zip of one small file,
# a PNG of a 1 MP JPEG picture, and bad arguments (the start alone). Given two build folders, the two builds
# run interleaved, one run of each in turn, so that both see the same machine; the medians are printed.
# Usage: bench/dropchild.sh [build dir] [other build dir] [runs]
set -euo pipefail
builds=("${1:-build}")
[ -n "${2:-}" ] && builds+=("$2")
runs=${3:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "some text" > "$work/one.txt"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=1152x864 -frames:v 1 -q:v 3 "$work/photo.jpg"

# The child's executable of a build: its own where the build has one, else the ring's, which hands over.
child() {
  if [ -x "$1/src/ondrel-drop" ]; then echo "$1/src/ondrel-drop"; else echo "$1/src/ondrel"; fi
}
# Milliseconds of one run of the child with the arguments.
once() {
  local program=$1 s e
  shift
  rm -rf "$work/out"
  s=$(date +%s%N)
  "$program" "$@" >/dev/null 2>&1 || true
  e=$(date +%s%N)
  echo $(( (e - s) / 1000000 ))
}
median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
measure() {
  local label=$1
  shift
  declare -A times=()
  for _ in $(seq "$runs"); do
    for b in "${builds[@]}"; do
      times[$b]+="$(once "$(child "$b")" "$@") "
    done
  done
  for b in "${builds[@]}"; do
    printf '%-22s %-40s median %4d ms\n' "$label" "$(child "$b")" "$(echo "${times[$b]}" | tr ' ' '\n' | grep . | median)"
  done
}
measure "zip of one file" --drop-action zip --into "$work/out" -- "$work/one.txt"
measure "PNG of a 1 MP photo" --drop-action toPNG --into "$work/out" -- "$work/photo.jpg"
measure "bad arguments" --drop-action none -- "$work/one.txt"
