#!/usr/bin/env bash
# The demo editor against ffmpeg alone, side by side in one run: a take of SECONDS (default 60) at
# 1920 × 1080, 60 frames a second, with the camera cues of a walkthrough, is edited into a film; then
# ffmpeg encodes the same number of raw frames (decoded from the same recording) with the editor's
# encoder settings. Prints both times and their ratio. Run by hand after a build: bench/demoeditor.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
ondrel=${ONDREL:-build/src/ondrel}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
take="$work/take"
mkdir -p "$take"
# A moving test picture stands in for the recorded screen.
ffmpeg -v error -f lavfi -i "testsrc2=size=1920x1080:rate=60:duration=$seconds" -c:v libx264 -preset ultrafast \
  -pix_fmt yuv420p -f mov "$take/screen.mov"
python3 - "$take/log.json" "$seconds" <<'PY'
import json, math, sys
path, seconds = sys.argv[1], float(sys.argv[2])
events = [{"t": 0.1, "camera": "wide", "zoom": 1}]
t = 0.2
while t < seconds:
    events.append({"t": t, "x": 960 + 600 * math.cos(t), "y": 540 + 300 * math.sin(t), "type": 5})
    t += 1 / 120
for start in range(2, int(seconds), 10):
    events.append({"t": start, "camera": "follow", "zoom": 1.6})
    events.append({"t": start + 5, "camera": "settings", "zoom": 1, "frame": [660, 240, 600, 600]})
events.sort(key=lambda e: e["t"])
json.dump({"screen": [1920, 1080], "scale": 1, "dark": True, "events": events}, open(path, "w"))
PY
start=$(date +%s.%N)
QT_QPA_PLATFORM=offscreen "$ondrel" --edit-demo "$take" "$work/film.mp4" >/dev/null
editor=$(echo "$(date +%s.%N) - $start" | bc)
frames=$(( seconds * 60 + 156 ))
start=$(date +%s.%N)
ffmpeg -v error -i "$take/screen.mov" -f rawvideo -pix_fmt rgba -frames:v "$frames" - |
  ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s 1920x1080 -r 60 -i - -c:v libx264 -preset slow -crf 17 \
    -pix_fmt yuv420p -movflags +faststart "$work/alone.mp4"
alone=$(echo "$(date +%s.%N) - $start" | bc)
printf 'editor %.1f s, ffmpeg alone %.1f s, ratio %.2f (%d frames)\n' "$editor" "$alone" "$(echo "$editor / $alone" | bc -l)" "$frames"
