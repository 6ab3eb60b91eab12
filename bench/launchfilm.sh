#!/usr/bin/env bash
# The launch film against the encoder alone, side by side in one run: the 960 frames drawn and encoded by
# `ondrel --launch-video`, then the same frames (decoded from that film) encoded by ffmpeg with the same
# arguments; the decoding is timed on its own and taken off. Each with its peak resident memory (GNU time's
# maximum resident set size; ffmpeg's is the encoding process alone). With BEFORE naming another build's
# executable, that one's film is made in the same runs, interleaved, for a before-and-after. Also the stills,
# the documentation run (on a private desktop) and the generated wallpapers. Run by hand after a build:
# bench/launchfilm.sh [runs]; ONDREL names another executable. Needs ffmpeg and GNU time (apt-get install
# ffmpeg time).
set -euo pipefail
cd "$(dirname "$0")/.."
ondrel=${ONDREL:-build/src/ondrel}
before=${BEFORE:-}
runs=${1:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

seconds() { local start=$(date +%s.%N); "$@" >/dev/null 2>&1; echo "$(date +%s.%N) - $start" | bc; }
# measured command…: "seconds peak-MB" of the command, its output dropped.
measured() {
  local start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1
  printf '%s %d' "$(echo "$(date +%s.%N) - $start" | bc)" $(( $(tail -1 "$work/peak") / 1024 ))
}
args=(-v error -y -f rawvideo -pix_fmt rgba -s 1920x1080 -r 60 -i - -c:v libx264 -preset slow -crf 17 -pix_fmt yuv420p -movflags +faststart)

for run in $(seq "$runs"); do
  rm -f "$work/before.mp4" "$work/film.mp4" # the renderer never writes over a file that is there
  if [ -n "$before" ]; then
    read -r was wasPeak <<<"$(measured "$before" --launch-video "$work/before.mp4")"
  fi
  read -r film filmPeak <<<"$(measured "$ondrel" --launch-video "$work/film.mp4")"
  decode=$(seconds ffmpeg -v error -i "$work/film.mp4" -f rawvideo -pix_fmt rgba -y /dev/null)
  start=$(date +%s.%N)
  ffmpeg -v error -i "$work/film.mp4" -f rawvideo -pix_fmt rgba - \
    | /usr/bin/time -f '%M' -o "$work/peak" ffmpeg "${args[@]}" "file:$work/alone.mp4"
  piped=$(echo "$(date +%s.%N) - $start" | bc)
  alonePeak=$(( $(tail -1 "$work/peak") / 1024 ))
  alone=$(echo "$piped - $decode" | bc)
  printf 'run %d (load %s): film %.1f s, %d MB peak; ffmpeg alone %.1f s (%.1f s piped, %.1f s of it decoding), %d MB peak: ratio %.2f time, %.2f memory\n' \
    "$run" "$(cut -d' ' -f1 /proc/loadavg)" "$film" "$filmPeak" "$alone" "$piped" "$decode" "$alonePeak" \
    "$(echo "$film / $alone" | bc -l)" "$(echo "$filmPeak / $alonePeak" | bc -l)"
  if [ -n "$before" ]; then
    printf '       before: film %.1f s, %d MB peak: ratio %.2f time, %.2f memory\n' "$was" "$wasPeak" \
      "$(echo "$was / $alone" | bc -l)" "$(echo "$wasPeak / $alonePeak" | bc -l)"
  fi
done

mkdir -p "$work/stills"
printf 'stills (2 of 960 frames): %.1f s\n' "$(seconds "$ondrel" --launch-video "$work/stills" --stills 1.5,3)"
printf 'wallpapers (both, with JPEG): %.1f s\n' "$(seconds "$ondrel" --wallpapers "$work/walls")"
printf 'documentation run (30 ring pictures, 22 captures, 23.2 s of them waits): %.1f s\n' \
  "$(seconds scripts/with-display "$ondrel" --docs-shots "$work/shots")"
