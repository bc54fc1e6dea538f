#!/usr/bin/env bash
# Runs a command with an X display and a persistent wineserver for the build
# tree's prefix, and stops both (and anything the command left) afterwards.
#   scripts/with-display.sh BUILD_DIR COMMAND...
set -u
build=$(cd "$1" && pwd); shift
export WINEARCH=win32 WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/logs"

xvfb_pid=
if [ -z "${DISPLAY:-}" ] || [ "${USE_XVFB:-0}" = 1 ]; then
  # Several test runs may start at once: take a free display number under a
  # lock, and try the next one if another server took it meanwhile.
  exec 9>/tmp/.with-display.lock
  flock 9
  for n in $(seq 90 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || {
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$build/logs/xvfb.log" 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; kill -0 $xvfb_pid 2>/dev/null || break; sleep 0.1; done
      if kill -0 $xvfb_pid 2>/dev/null; then export DISPLAY=:$n; break; fi
      xvfb_pid=
    }
  done
  flock -u 9
  exec 9>&-
fi

cleanup() {
  wineserver -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT INT TERM

"$here/wine-prefix" "$WINEPREFIX"
wineserver -p >"$build/logs/wineserver.log" 2>&1 </dev/null
# The first Wine program of a session starts Wine's own services, which stay
# as long as the wineserver and inherit that program's output: start them here
# with their output in a log, so no test's output pipe is held open.
wine cmd.exe /c exit >"$build/logs/wine-session.log" 2>&1 </dev/null
# Wine's desktop process is started by the first program that needs the
# desktop, inherits that program's standard error and stays until a second
# after the last program using the desktop has gone: had a test started it,
# the test's output pipe would stay open after the test ended, and ctest
# waits for that pipe (up to the test's time-out). The holder starts it here,
# with its output in a log, and keeps it for the whole session.
hold=$build/bin/desktophold.exe
if [ -f "$hold" ]; then
  wine "$hold" >"$build/logs/desktop.log" 2>&1 </dev/null &
  for _ in $(seq 600); do
    grep -q "desktop ready" "$build/logs/desktop.log" 2>/dev/null && break
    kill -0 $! 2>/dev/null || break
    sleep 0.1
  done
  grep -q "desktop ready" "$build/logs/desktop.log" 2>/dev/null ||
    echo "with-display: the desktop holder did not start (see $build/logs/desktop.log)" >&2
fi
"$@"
