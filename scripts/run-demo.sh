#!/usr/bin/env bash
# The demo: set-up, build, a demo profile made with the profile tool, and
# Kavrun started on it. On the user's X display when DISPLAY is set (Kavrun
# stays until it is closed), otherwise under Xvfb (Kavrun is closed again
# after the screenshot). Either way a screenshot is taken once the splash is
# gone and its path is printed.
#   scripts/run-demo.sh            (BUILD_DIR=build by default)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
      -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"$(nproc)" --target Kavrun profiletool KavrunLamps
build=$(cd "$build" && pwd)

demo=$build/demo
mkdir -p "$demo"
# The demo screen: square and round LEDs and value displays with their
# names, on a few layers, beside coloured lamps of the stand-in plug-in.
cat >"$demo/demo.txt" <<'SCRIPT'
env 1
driver 1 KavrunLamps.dll 2 "demo lamps"
place 0x2000001 60 60 40 40
text "Pump 1"
place 0x2000002 160 60 40 40
text "Pump 2"
place 0x2000003 260 60 140 30
text "Tank level"
place 0x2000001 60 160 40 40
layer 1
text "Valve"
place 0x2000003 160 160 140 30
layer 2
text "Flow"
place 0x20000E0 60 260 80 80
label 20C040
text "Feed"
place 0x20000E0 200 260 80 80
label E03020
text "Drain"
save demo.prf
list
SCRIPT

export DEMO_DIR=$demo
if [ -n "${DISPLAY:-}" ] && [ "${USE_XVFB:-0}" != 1 ]; then export HAVE_USER_DISPLAY=1; fi
# shellcheck disable=SC2016
bash scripts/with-display.sh "$build" bash -c '
  set -eu
  bin=$1; demo=$DEMO_DIR
  cd "$demo"
  wine "$bin/profiletool.exe" demo.txt >"$demo/profiletool.log" 2>&1 || {
    cat "$demo/profiletool.log" >&2; echo "run-demo: the profile tool failed" >&2; exit 1; }
  wine "$bin/Kavrun.exe" /prf:demo >"$demo/kavrun.log" 2>&1 &
  kavrun=$!
  sleep 10   # start-up and the splash (5 s)
  shot=$demo/screenshot.png
  import -window root "$shot"
  echo "run-demo: screenshot $shot"
  if [ -z "${HAVE_USER_DISPLAY:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
  else
    echo "run-demo: Kavrun runs on $DISPLAY; close it to end"
  fi
  wait "$kavrun" 2>/dev/null || true
' run-demo "$build/bin"
