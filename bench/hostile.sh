#!/usr/bin/env bash
# Hostile input measured by hand after a build: a drop of 1,000 files, a capture of a 16384 by 16384 window
# under a compositor, a drag whose owner never answers, and the ring process under 1,000 foreign bridge
# signals a second. Each runs on a private desktop (scripts/with-display; bench/ringprocess.sh for the last).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
echo "== drop of 1,000 files into the ring (the ring items' edit, on the main thread)"
"$build/bench/ondrel_bench" --benchmark_filter='BM_DropThousandFiles' 2>/dev/null | grep BM_
echo "== capture of a 16384 x 16384 window"
scripts/with-display "$build/bench/ondrel_capturememory_bench"
echo "== a drag whose owner never answers"
scripts/with-display "$build/bench/ondrel_dragstall_bench"
scripts/with-display "$build/bench/ondrel_dragstall_bench" qt
echo "== 1,000 foreign bridge signals a second"
RINGPROCESS_FLOOD=1000 bench/ringprocess.sh 0
echo "== bombs dropped on the drop-action child (time and peak memory per action)"
bench/bombs.sh "$build"
