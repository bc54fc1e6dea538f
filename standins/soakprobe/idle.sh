#!/usr/bin/env bash
# Idle benchmark (prints, asserts nothing): the processor use of Kavrun and of
# its wineserver while Kavrun polls one controller every 500 ms and nothing on
# its screen changes (two alarm lamps and two value displays bound to the
# controller stand-in, whose values stay put). Printed beside it, as its
# reference: the same wineserver's use over an equal time with the prefix's
# own services running and no Kavrun.
#   bash standins/soakprobe/idle.sh [BUILD_DIR] [SECONDS]
# With IDLE_TRACE=1 the wineserver logs every request to idle/wineserver.log
# and the script prints the requests of each Kavrun thread a second (the
# figures are then not comparable).
# The display carries an X resource database, as a desktop session's does
# (its login loads one with xrdb): without one, Xlib reads ~/.Xdefaults
# from disk again at every font Wine selects. IDLE_XRDB=0 measures on the
# bare display. The entry set is the one Debian's X session loads; Wine
# reads none of it, so nothing is drawn differently.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-60}
[ ! -f "$build/build.ninja" ] || cmake --build "$build" --target Kavrun profiletool Sefrin Mordax Zenmar4 >/dev/null
build=$(cd "$build" && pwd)
make -s -C "$root/standins/zenmarpeer" OUT="$build/native" "$build/native/zenmarpeer"

idle=$build/idle
rm -rf "$idle"
mkdir -p "$idle"
cat >"$idle/idle.txt" <<'SCRIPT'
env 1
driver 9 Zenmar4.dll 2 "Fuji controller"
place 0x2000009 0 0
sysbgo Rectangle
moveto 240 20
resizeto 400 300
setcolor E8E8E8
place 0x2000046 260 40 40 40
colors FF2020 503030
bind "Fuji1,7-8A"
text "Alarm 1" -4 44
place 0x2000046 340 40 40 40
colors FFA000 505030
bind "Fuji1,7-8F"
text "Alarm 2" -4 44
place 0x2000003 260 200 120 30
format 15 1
bind "Fuji3,7-8C"
text "PV" -30 6
place 0x2000003 260 250 120 30
format 15 1
bind "Fuji3,7-8H"
text "SV" -30 6
systools "Start Polling"
moveto 540 140
resizeto 620 170
request "Poll PV/SV"
request "Poll Alarms"
ini "idle PortSetup" AutoStart 1
ini "idle PortSetup" CommPort COM15
ini "idle PortSetup" Baud 9600
ini "idle PortSetup" Parity None
ini "idle PortSetup" PollTime 500
ini "idle PortSetup" SleepTime 0
save idle.prf
SCRIPT

export IDLE_DIR=$idle ROOT=$root IDLE_SECONDS=$seconds IDLE_TRACE=${IDLE_TRACE:-0} IDLE_XRDB=${IDLE_XRDB:-1}
# shellcheck disable=SC2016
USE_XVFB=1 bash "$root/scripts/with-display.sh" "$build" bash -c '
  set -eu
  bin=$1; native=$2; cd "$IDLE_DIR"
  export PTY_PORT_DIR=$IDLE_DIR/pty
  trap "bash \"$ROOT/scripts/pty-port.sh\" stop 15" EXIT
  bash "$ROOT/scripts/pty-port.sh" start 15 --peer "$native/zenmarpeer --port {} --station 1 --verbose" >/dev/null
  if [ "$IDLE_XRDB" = 1 ]; then
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf "*customization:\t-color\n")"
    xprop -root RESOURCE_MANAGER | grep -q customization || { echo "idle: no resource database set" >&2; exit 1; }
  fi
  wine "$bin/profiletool.exe" idle.txt >profiletool.log 2>&1 || { cat profiletool.log >&2; exit 1; }
  ours() { for pid in $(pgrep "^$1" || true); do
             tr "\0" "\n" </proc/$pid/environ 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo $pid
           done | tail -1; }
  if [ "$IDLE_TRACE" = 1 ]; then
    wineserver -k >/dev/null 2>&1 || true
    sleep 1
    wineserver -f -d1 -p 2>>wineserver.log </dev/null &
    sleep 1
    wine cmd.exe /c exit >/dev/null 2>&1 </dev/null
  fi
  ticks() { awk "{ print \$14 + \$15 }" "/proc/$1/stat" 2>/dev/null || echo 0; }
  wserver=$(ours wineserver)
  # The reference: the prefix at rest.
  sleep 5
  rest0=$(ticks "$wserver"); sleep "$IDLE_SECONDS"; rest1=$(ticks "$wserver")
  wine "$bin/Kavrun.exe" /prf:idle >kavrun.log 2>&1 &
  kavrun=$!
  host=
  for _ in $(seq 50); do host=$(ours Kavrun.exe); [ -n "$host" ] && break; sleep 0.2; done
  sleep 25   # start-up, the splash and the first poll cycles
  polls0=$(grep -c "^rx " pty/com15/peer.log || true)
  [ "$IDLE_TRACE" = 1 ] && echo "=== mark" >>wineserver.log
  threads() { for t in /proc/$host/task/*; do echo "${t##*/} $(ticks "$host/task/${t##*/}")"; done; }
  threads >threads.0
  k0=$(ticks "$host"); w0=$(ticks "$wserver")
  sleep "$IDLE_SECONDS"
  k1=$(ticks "$host"); w1=$(ticks "$wserver")
  threads >threads.1
  [ "$IDLE_TRACE" = 1 ] && echo "=== mark" >>wineserver.log
  polls1=$(grep -c "^rx " pty/com15/peer.log || true)
  echo "$((k1 - k0)) $((w1 - w0)) $((rest1 - rest0)) $((polls1 - polls0))" >idle.cpu
  wineserver -k >/dev/null 2>&1 || true
  wait "$kavrun" 2>/dev/null || true
' idle "$build/bin" "$build/native"

read -r kavrun server rest polls <"$idle/idle.cpu"
hz=$(getconf CLK_TCK)
awk -v xrdb="${IDLE_XRDB:-1}" -v k="$kavrun" -v w="$server" -v r="$rest" -v n="$polls" -v s="$seconds" -v hz="$hz" 'BEGIN {
  printf "idle: %d s, %d requests answered (%.1f a second), %s\n", s, n, n / s,
         xrdb ? "display with a resource database" : "bare display (no resource database)"
  printf "idle: Kavrun %.2f %% of a core, its wineserver %.2f %%: together %.2f %% (goal: at most 0.5 %%)\n",
         100 * k / hz / s, 100 * w / hz / s, 100 * (k + w) / hz / s
  printf "idle: reference, the same wineserver with no Kavrun: %.2f %%\n", 100 * r / hz / s
}'
# Kavrun's busiest threads (host thread ids, in the order they started).
join "$idle/threads.0" "$idle/threads.1" |
  awk -v s="$seconds" -v hz="$hz" '{ printf "idle: thread %s %.2f %% of a core\n", $1, 100 * ($3 - $2) / hz / s }' |
  sort -k4 -nr | head -6
if [ "${IDLE_TRACE:-0}" = 1 ]; then
  # Requests of each thread between the marks, a second.
  awk -v s="$seconds" '/^=== mark/ { m++; next } m == 1 && /^[0-9a-f]+: [a-z_]+\(/ { n[$1]++ }
    END { for (t in n) printf "%s %.1f requests a second\n", t, n[t] / s }' "$idle/wineserver.log" | sort -k2 -nr | head -15
fi
