#!/usr/bin/env bash
# The drop-action children end to end, from their start to their exit, as the ring starts them, side by side
# with the tool a user would pick instead: a zip of one 100 KB file against zip, a PNG of a 1 MP JPEG photo
# against ImageMagick's convert, an MP4 film rewrapped as MOV against "ffmpeg -c copy", 50 PDFs combined
# against "qpdf --empty --pages", and bad arguments (the start alone). Given two build folders (say one of main
# and this one), both builds and the peer run interleaved, one run of each in turn, so that all see the same
# machine; the median wall and CPU times, the ratios to the peer and the libraries each child maps are printed,
# with the load average before and after.
# Usage: bench/dropchild.sh [build dir] [other build dir] [runs]
# The peers: apt-get install zip ffmpeg qpdf imagemagick (any "convert" on the PATH does).
set -euo pipefail
builds=("${1:-build}")
[ -n "${2:-}" ] && builds+=("$2")
runs=${3:-21}
for tool in zip convert ffmpeg qpdf; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install zip imagemagick ffmpeg qpdf" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 75000 /dev/urandom | base64 > "$work/one.txt"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=1152x864 -frames:v 1 -q:v 3 "$work/photo.jpg"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=1280x720:rate=30 -f lavfi -i sine=frequency=440 \
  -t 20 -c:v libx264 -preset veryfast -c:a aac -shortest "$work/film.mp4"
# 50 PDFs of 8 pages each, from one page written here.
page="$work/page.pdf"
{
  printf '%%PDF-1.4\n1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj\n'
  printf '2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>> endobj\n'
  printf '3 0 obj <</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources <</Font <</F1 5 0 R>>>>>> endobj\n'
  printf '4 0 obj <</Length 44>> stream\nBT /F1 24 Tf 72 700 Td (A page of text) Tj ET\nendstream endobj\n'
  printf '5 0 obj <</Type /Font /Subtype /Type1 /BaseFont /Helvetica>> endobj\n'
  printf 'trailer <</Root 1 0 R>>\n%%%%EOF\n'
} > "$page"
qpdf --empty --pages "$page" "$page" "$page" "$page" "$page" "$page" "$page" "$page" -- "$work/eight.pdf" 2>/dev/null || true
pdfs=()
for i in $(seq -w 1 50); do
  cp "$work/eight.pdf" "$work/part$i.pdf"
  pdfs+=("$work/part$i.pdf")
done

# The executable that runs an action in a build: the action's own child where the build has it, else the
# pictures' child (a build from before the archive and PDF children).
child() {
  local build=$1 own=$2
  if [ -x "$build/src/$own" ]; then echo "$build/src/$own"; else echo "$build/src/ondrel-drop"; fi
}
# Wall and CPU milliseconds of one run: "<wall> <cpu>", timed around fork and exec and read from wait4 (the
# command's own CPU and its children's), so that nothing of this script counts.
cat > "$work/once.py" <<'PY'
import os, sys, time
start = time.perf_counter()
pid = os.fork()
if pid == 0:
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 1)
    os.dup2(null, 2)
    os.execvp(sys.argv[1], sys.argv[1:])
_, _, usage = os.wait4(pid, 0)
wall = time.perf_counter() - start
print(int(wall * 1000), int((usage.ru_utime + usage.ru_stime) * 1000))
PY
once() {
  rm -rf "$work/out" "$work/peer"
  mkdir -p "$work/peer"
  python3 "$work/once.py" "$@"
}
median() {
  tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
# The libraries a child maps: those the dynamic loader loads for it (its whole NEEDED tree).
libraries() {
  ldd "$1" | grep -vc 'linux-vdso'
}
# measure <label> <child's file name> <peer command…> -- <child's arguments…>
measure() {
  local label=$1 own=$2
  shift 2
  local peer=()
  while [ "$1" != "--" ]; do peer+=("$1"); shift; done
  shift
  declare -A wall=() cpu=() ratio=()
  local pw pc
  for _ in $(seq "$runs"); do
    read -r pw pc < <(once "${peer[@]}")
    wall[peer]+="$pw "; cpu[peer]+="$pc "
    for b in "${builds[@]}"; do
      read -r w c < <(once "$(child "$b" "$own")" "$@")
      wall[$b]+="$w "; cpu[$b]+="$c "
      # The ratio to the peer run just before, round by round: it holds when the machine's speed drifts.
      ratio[$b]+="$(awk -v a="$w" -v b="$pw" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }') "
    done
  done
  pw=$(echo "${wall[peer]}" | median); pc=$(echo "${cpu[peer]}" | median)
  printf '%-24s %-44s wall %5d ms  cpu %5d ms\n' "$label" "${peer[0]}" "$pw" "$pc"
  for b in "${builds[@]}"; do
    local bw bc program
    program=$(child "$b" "$own")
    bw=$(echo "${wall[$b]}" | median); bc=$(echo "${cpu[$b]}" | median)
    printf '%-24s %-44s wall %5d ms  cpu %5d ms  %s× wall (median of the rounds)  %3d libraries\n' "" "$program" \
      "$bw" "$bc" "$(echo "${ratio[$b]}" | tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] }')" \
      "$(libraries "$program")"
  done
}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure "zip of one file" ondrel-drop-archive zip -q -j "$work/peer/one.zip" "$work/one.txt" \
  -- --drop-action zip --into "$work/out" -- "$work/one.txt"
measure "PNG of a 1 MP photo" ondrel-drop convert "$work/photo.jpg" "$work/peer/photo.png" \
  -- --drop-action toPNG --into "$work/out" -- "$work/photo.jpg"
measure "MP4 rewrapped as MOV" ondrel-drop-media ffmpeg -hide_banner -loglevel error -nostdin -y -i "$work/film.mp4" -c copy "$work/peer/film.mov" \
  -- --drop-action toMOV --into "$work/out" -- "$work/film.mp4"
measure "50 PDFs combined" ondrel-drop-pdf qpdf --empty --pages "${pdfs[@]}" -- "$work/peer/Combined.pdf" \
  -- --drop-action combinePDF --into "$work/out" -- "${pdfs[@]}"
measure "bad arguments" ondrel-drop true -- --drop-action none -- "$work/one.txt"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
