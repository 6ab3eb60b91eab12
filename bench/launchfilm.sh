#!/usr/bin/env bash
# The launch film against the encoder alone, side by side in one run: the 960 frames drawn and encoded by
# `ondrel --launch-video`, then the same frames (decoded from that film) encoded by ffmpeg with the same
# arguments; the decoding is timed on its own and taken off. Also the stills, the documentation run (on a
# private desktop) and the generated wallpapers. Run by hand after a build: bench/launchfilm.sh [runs];
# ONDREL names another executable.
set -euo pipefail
cd "$(dirname "$0")/.."
ondrel=${ONDREL:-build/src/ondrel}
runs=${1:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

seconds() { local start=$(date +%s.%N); "$@" >/dev/null 2>&1; echo "$(date +%s.%N) - $start" | bc; }
args=(-v error -y -f rawvideo -pix_fmt rgba -s 1920x1080 -r 60 -i - -c:v libx264 -preset slow -crf 17 -pix_fmt yuv420p -movflags +faststart)

for run in $(seq "$runs"); do
  film=$(seconds "$ondrel" --launch-video "$work/film.mp4")
  decode=$(seconds ffmpeg -v error -i "$work/film.mp4" -f rawvideo -pix_fmt rgba -y /dev/null)
  start=$(date +%s.%N)
  ffmpeg -v error -i "$work/film.mp4" -f rawvideo -pix_fmt rgba - | ffmpeg "${args[@]}" "file:$work/alone.mp4"
  piped=$(echo "$(date +%s.%N) - $start" | bc)
  alone=$(echo "$piped - $decode" | bc)
  printf 'run %d: film %.1f s, ffmpeg alone %.1f s (%.1f s piped, %.1f s of it decoding): ratio %.2f\n' \
    "$run" "$film" "$alone" "$piped" "$decode" "$(echo "$film / $alone" | bc -l)"
done

mkdir -p "$work/stills"
printf 'stills (2 of 960 frames): %.1f s\n' "$(seconds "$ondrel" --launch-video "$work/stills" --stills 1.5,3)"
printf 'wallpapers (both, with JPEG): %.1f s\n' "$(seconds "$ondrel" --wallpapers "$work/walls")"
printf 'documentation run (30 ring pictures, 22 captures, 23.2 s of them waits): %.1f s\n' \
  "$(seconds scripts/with-display "$ondrel" --docs-shots "$work/shots")"
