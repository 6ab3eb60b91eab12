#!/usr/bin/env bash
# The screen recorder's frame rate on a private 1920 × 1080 display while the screen changes: the
# recorder's own ffmpeg arguments (x11grab, libx264 ultrafast) for SECONDS (default 20), then the frames
# written per second of film and the frames dropped, from its progress report. Run by hand:
# bench/screenrecorder.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
# Inside a private desktop of its own (scripts/with-display).
[ -n "${SCREENRECORDER_DISPLAY:-}" ] || SCREENRECORDER_DISPLAY=1 exec scripts/with-display bench/screenrecorder.sh "$@"
runtime=$(mktemp -d)
cleanup() {
  kill ${anim_pid:-} 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
# Something that changes every frame: a full-screen test picture played on the display.
ffplay -v error -fs -f lavfi -i "testsrc2=size=1920x1080:rate=60" >/dev/null 2>&1 &
anim_pid=$!
sleep 2
ffmpeg -hide_banner -loglevel error -nostats -progress "$runtime/progress" -stats_period 0.1 -y \
  -f x11grab -draw_mouse 1 -framerate 60 -video_size 1920x1080 -i "$DISPLAY+0,0" \
  -c:v libx264 -preset ultrafast -tune zerolatency -crf 18 -pix_fmt yuv420p -f mov -t "$seconds" "$runtime/screen.mov"
frames=$(grep '^frame=' "$runtime/progress" | tail -1 | cut -d= -f2)
dropped=$(grep '^drop_frames=' "$runtime/progress" | tail -1 | cut -d= -f2)
duplicated=$(grep '^dup_frames=' "$runtime/progress" | tail -1 | cut -d= -f2)
length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$runtime/screen.mov")
printf 'recorded %d frames in %.2f s of film: %.1f frames a second, %d dropped, %d duplicated\n' \
  "$frames" "$length" "$(echo "$frames / $length" | bc -l)" "$dropped" "$duplicated"
