#!/usr/bin/env bash
# The processor use of the welcome guide's first page while it is shown (its looping picture of the ring),
# measured from outside on a private desktop with a fresh home. Run by hand
# after a build: bench/guidecpu.sh [seconds] (10 by default); ONDREL names another executable.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# Inside a private desktop of its own (scripts/with-display: Xvfb, openbox, a session bus).
[ -n "${GUIDECPU_DISPLAY:-}" ] || GUIDECPU_DISPLAY=1 exec scripts/with-display bench/guidecpu.sh "$@"
runtime=$(mktemp -d)
cleanup() {
  kill ${guide_pid:-} 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
export HOME="$runtime/home" XDG_CONFIG_HOME="$runtime/home/.config" XDG_DATA_HOME="$runtime/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME"
seconds=${1:-10}
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
QT_QPA_PLATFORM=xcb "${ONDREL:-$root/build/src/ondrel}" --windows welcome 0 >"$runtime/guide.log" 2>&1 &
guide_pid=$!
# Wait for its window, then let it settle.
for _ in $(seq 200); do
  xwininfo -root -tree 2>/dev/null | grep -q 'Welcome to Ondrel' && break
  kill -0 "$guide_pid" 2>/dev/null || { echo "the guide did not start"; cat "$runtime/guide.log"; exit 1; }
  sleep 0.1
done
sleep 3
before=$(cpu "$guide_pid")
sleep "$seconds"
after=$(cpu "$guide_pid")
awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$seconds" \
  'BEGIN { printf "welcome page shown for %d s: %.1f %% of one core\n", s, (a - b) / t / s * 100 }'
kill "$guide_pid" 2>/dev/null || true
wait "$guide_pid" 2>/dev/null || true
