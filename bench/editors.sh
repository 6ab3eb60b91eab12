#!/usr/bin/env bash
# The editors' figures on a 1080p H.264 film made here (30 fps, 20 s, a key frame every 2 s): the trim editor's
# child from its start to its first picture, its memory with the film open and the libraries it maps, beside
# ffplay's first picture of the same film on the same private desktop (and beside an earlier build's child when
# one is given), taking turns; the player's frame steps and scrub; and playback on one core.
# Usage: bench/editors.sh [build dir] [earlier build dir]
# ffplay comes with the ffmpeg package (apt-get install ffmpeg).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
before=${2:-}
command -v ffplay >/dev/null || { echo "ffplay is needed: apt-get install ffmpeg" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
film="$work/film.mp4"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=20 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -ac 2 \
  -c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p -c:a aac "$film"
# The editor child's own executable where a build has one, else the ring's, which hands over.
child() { if [ -x "$1/src/ondrel-editor" ]; then echo "$1/src/ondrel-editor"; else echo "$1/src/ondrel"; fi; }
programs=("ffplay=$(command -v ffplay)" "after=$(child "$build")")
[ -n "$before" ] && programs=("ffplay=$(command -v ffplay)" "before=$(child "$before")" "after=$(child "$build")")
echo "== the trim editor's child beside ffplay (start to first picture, memory, libraries)"
scripts/with-display "$build/bench/ondrel_editorchild_bench" "$film" 7 "${programs[@]}"
echo "== the player (steps, scrub, playback on all cores)"
QT_QPA_PLATFORM=offscreen "$build/bench/ondrel_editorplayer_bench" "$film"
echo "== playback on one core"
QT_QPA_PLATFORM=offscreen taskset -c 0 "$build/bench/ondrel_editorplayer_bench" "$film" | grep playback
