#!/usr/bin/env bash
# The processor use of the welcome guide's first page while it is shown (its looping picture of the ring),
# measured from outside on a private desktop (Xvfb, openbox, a session bus) with a fresh home. Run by hand
# after a build: bench/guidecpu.sh [seconds] (10 by default); ONDREL names another executable.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runtime=$(mktemp -d)
cleanup() {
  kill ${guide_pid:-} ${wm_pid:-} ${xvfb_pid:-} 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
exec 9>"$runtime/display"
Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp -noreset >"$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$runtime/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$runtime/display")"
openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
export HOME="$runtime/home" XDG_CONFIG_HOME="$runtime/home/.config" XDG_DATA_HOME="$runtime/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME"
seconds=${1:-10}
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
QT_QPA_PLATFORM=xcb dbus-run-session -- "${ONDREL:-$root/build/src/ondrel}" --windows welcome 0 >"$runtime/guide.log" 2>&1 &
session_pid=$!
# The guide's process is the session's child; wait for its window, then let it settle.
for _ in $(seq 200); do
  guide_pid=$(pgrep -P "$session_pid" -f -- '--windows welcome' || true)
  [ -n "$guide_pid" ] && xwininfo -root -tree 2>/dev/null | grep -q 'Welcome to Ondrel' && break
  sleep 0.1
done
[ -n "${guide_pid:-}" ] || { echo "the guide did not start"; cat "$runtime/guide.log"; exit 1; }
sleep 3
before=$(cpu "$guide_pid")
sleep "$seconds"
after=$(cpu "$guide_pid")
awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$seconds" \
  'BEGIN { printf "welcome page shown for %d s: %.1f %% of one core\n", s, (a - b) / t / s * 100 }'
kill "$guide_pid" 2>/dev/null || true
wait "$session_pid" 2>/dev/null || true
