#!/usr/bin/env bash
# The editors' figures on a 1080p H.264 film made here (30 fps, 20 s, a key frame every 2 s): the editor
# child's start to its first frame and its memory at rest, on a private desktop; the player's frame steps and
# scrub; and playback on one core.
# Usage: bench/editors.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
film="$work/film.mp4"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=20 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -ac 2 \
  -c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p -c:a aac "$film"
# The editor child's own executable where the build has one, else the ring's, which hands over.
editor="$build/src/ondrel-editor"
[ -x "$editor" ] || editor="$build/src/ondrel"
echo "== the editor child (start to first frame, memory)"
scripts/with-display "$build/bench/ondrel_editorchild_bench" "$editor" "$film" 7
echo "== the player (steps, scrub, playback on all cores)"
QT_QPA_PLATFORM=offscreen "$build/bench/ondrel_editorplayer_bench" "$film"
echo "== playback on one core"
QT_QPA_PLATFORM=offscreen taskset -c 0 "$build/bench/ondrel_editorplayer_bench" "$film" | grep playback
