#!/usr/bin/env bash
# Benchmark (prints, asserts nothing): the latency from a PV/SV poll request to
# its decoded values through the serial driver under Wine, beside a libmodbus
# client's round trip for the same read, both against the controller stand-in
# on the same pty pair, in one run.
#   bash standins/zenmarpeer/bench.sh [BUILD_DIR] [COUNT]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-100}
[ -x "$build/native/zenmarpeer" ] && [ -x "$build/native/zenmar_bench_libmodbus" ] ||
  make -s -C "$root/standins/zenmarpeer" OUT="$build/native"
[ -f "$build/bin/bench_zenmar_poll.exe" ] || cmake --build "$build" --target bench_zenmar_poll

run() {
  set -eu
  export PTY_PORT_DIR=$build/pty-bench
  bash "$root/scripts/pty-port.sh" start 7 --peer "$build/native/zenmarpeer --port {} --station 1" >/dev/null
  trap 'bash "$root/scripts/pty-port.sh" stop 7' EXIT
  sleep 0.5
  wine_end=$(readlink "$PTY_PORT_DIR/com7/wine-end")
  "$build/native/zenmar_bench_libmodbus" "$wine_end" "$count" | tee "$build/logs/bench-libmodbus.txt"
  (cd "$build/bin" && wine bench_zenmar_poll.exe "$count") | tr -d '\r' | tee "$build/logs/bench-ours.txt"
  ours=$(sed -n 's/.*median \([0-9]*\) us.*/\1/p' "$build/logs/bench-ours.txt")
  theirs=$(sed -n 's/.*median \([0-9]*\) us.*/\1/p' "$build/logs/bench-libmodbus.txt")
  [ -n "$ours" ] && [ -n "$theirs" ] && [ "$theirs" -gt 0 ] &&
    awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio ours/libmodbus (median): %.1f\n", a / b }'
}
export -f run
export root build count
USE_XVFB=1 bash "$root/scripts/with-display.sh" "$build" bash -c run
