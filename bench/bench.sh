#!/usr/bin/env bash
# The benchmarks (they print, they assert nothing), after scripts/test.sh has
# built the tree:
#   bash bench/bench.sh [BUILD_DIR] [POLLS]
# 1. Profile load (1k, 10k, 30k objects) beside one ReadFile of the same
#    file; canvas paint (1k, 10k objects) into a view-sized memory DC beside
#    as many raw TextOut and BitBlt calls, and the area a dragged object
#    leaves to repaint.
# 2. Poll latency: a controller poll through the serial driver beside a
#    libmodbus client on the same pty pair (standins/zenmarpeer/bench.sh).
# The soak benchmark (memory, handles, processor use while polling) runs on
# its own for minutes: standins/soakprobe/soak.sh.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
polls=${2:-300}
cmake --build "$build" --target bench_canvas bench_zenmar_poll >/dev/null

echo "== profile load and canvas paint"
# shellcheck disable=SC2016
USE_XVFB=1 bash "$root/scripts/with-display.sh" "$build" bash -c \
  'cd "$1" && wine bench_canvas.exe | tr -d "\r"' bench "$build/bin"

echo "== poll latency ($polls polls)"
bash "$root/standins/zenmarpeer/bench.sh" "$build" "$polls"
ours=$(sed -n 's/.*median \([0-9]*\) us.*/\1/p' "$build/logs/bench-ours.txt")
theirs=$(sed -n 's/.*median \([0-9]*\) us.*/\1/p' "$build/logs/bench-libmodbus.txt")
[ -n "$ours" ] && [ -n "$theirs" ] &&
  awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "difference ours - libmodbus (median): %.2f ms (target at most 0.5 ms)\n", (a - b) / 1000 }'
