#!/usr/bin/env bash
# The test command: set-up, build, and every test under Wine and Xvfb.
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
      -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"$(nproc)"
# Native Linux tools the tests use (controller stand-in and its check).
make -s -C standins/zenmarpeer OUT="$(cd "$build" && pwd)/native"
# The print service, when set-up could give it a queue, so the tests meet
# Wine's printers as a user's machine has them; stopped when the tests end.
print_pid=$(cd "$build" && pwd)/logs/cupsd.pid
bash scripts/print-service.sh start "$print_pid" || true
trap 'bash scripts/print-service.sh stop "$print_pid"' EXIT
USE_XVFB=1 bash scripts/with-display.sh "$build" \
  ctest --test-dir "$build" -j"$(nproc)" --output-on-failure "$@"
