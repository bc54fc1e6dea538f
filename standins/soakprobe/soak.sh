#!/usr/bin/env bash
# Soak benchmark (prints, asserts nothing): Kavrun runs the demo screen
# against the controller stand-in for a given time while SoakProbe.dll,
# listed in the profile, samples from inside the process every few seconds
# its private memory, kernel handles and GDI objects, and the script reads
# its resident size and processor time from outside. It prints each figure
# after the first minute (the start figure) and its growth per minute, and
# the processor use of Kavrun and of the wineserver while polling.
#   bash standins/soakprobe/soak.sh [BUILD_DIR] [MINUTES] [MODE]
# MODE: steady (values unchanged, the default), changing (the controller's
# values change every second), or a reply mode of the stand-in: silence,
# exception, badcrc, short, truncated, long, wrongstation.
# The demo screen polls every 500 ms here.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
minutes=${2:-10}
mode=${3:-steady}
# (a copied program folder without a build tree is taken as it is)
[ ! -f "$build/build.ninja" ] || cmake --build "$build" --target Kavrun profiletool Sefrin Mordax Zenmar4 SoakProbe >/dev/null
build=$(cd "$build" && pwd)
make -s -C "$root/standins/zenmarpeer" OUT="$build/native" "$build/native/zenmarpeer"

soak=$build/soak
rm -rf "$soak"
mkdir -p "$soak"
# The demo's own profile script, with the probe listed and a 500 ms poll.
sed -n "/^cat >\"\$demo\/demo.txt\" <<'SCRIPT'$/,/^SCRIPT$/p" "$root/scripts/run-demo.sh" | sed '1d;$d' |
  sed 's/^ini "demo PortSetup" PollTime .*/ini "demo PortSetup" PollTime 500/' |
  awk '{ print } /^env /{ print "driver 90 SoakProbe.dll 0 \"Soak probe\"" }' >"$soak/demo.txt"
grep -q SoakProbe "$soak/demo.txt" || { echo "soak: no demo profile script found" >&2; exit 1; }

export SOAK_DIR=$soak ROOT=$root SOAK_MODE=$mode SOAK_SECONDS=$((minutes * 60))
# shellcheck disable=SC2016
USE_XVFB=1 bash "$root/scripts/with-display.sh" "$build" bash -c '
  set -eu
  bin=$1; native=$2; cd "$SOAK_DIR"
  export PTY_PORT_DIR=$SOAK_DIR/pty
  trap "bash \"$ROOT/scripts/pty-port.sh\" stop 15" EXIT
  : >peer.ctl
  bash "$ROOT/scripts/pty-port.sh" start 15 \
    --peer "$native/zenmarpeer --port {} --station 1 --control $SOAK_DIR/peer.ctl" >/dev/null
  wine "$bin/profiletool.exe" demo.txt >profiletool.log 2>&1 || { cat profiletool.log >&2; exit 1; }
  case $SOAK_MODE in
    steady) ;;
    changing) ;;
    *) echo "mode $SOAK_MODE" >>peer.ctl ;;
  esac
  ours() { for pid in $(pgrep "^$1" || true); do
             tr "\0" "\n" </proc/$pid/environ 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo $pid
           done | tail -1; }
  wserver=$(ours wineserver)
  cpu() { [ -n "$1" ] && awk "{ print \$14 + \$15 }" "/proc/$1/stat" 2>/dev/null || echo 0; }
  ticks0=$(cpu "$wserver")
  SOAK_LOG=$SOAK_DIR/soak.log SOAK_INTERVAL_MS=5000 wine "$bin/Kavrun.exe" /prf:demo >kavrun.log 2>&1 &
  kavrun=$!
  # The resident size and processor time as the host counts them, read from
  # outside (inside a process that an emulator runs, its own /proc entry is
  # not the real one).
  host=
  for _ in $(seq 50); do
    host=$(ours Kavrun.exe)
    [ -n "$host" ] && break
    sleep 0.2
  done
  start=$SECONDS
  end=$((SECONDS + SOAK_SECONDS + 20))
  value=100
  while [ $SECONDS -lt $end ]; do
    [ -n "$host" ] && [ $(( (SECONDS - start) % 5 )) -eq 0 ] &&
      echo "$(( (SECONDS - start) * 1000 )) $(awk "/^VmRSS:/ { print \$2 }" /proc/$host/status 2>/dev/null)" \
           "$(awk "{ print \$14 + \$15 }" /proc/$host/stat 2>/dev/null)" >>host.log
    if [ "$SOAK_MODE" = changing ]; then
      value=$(( value == 100 ? 300 : 100 ))
      echo "pv $value" >>peer.ctl
      echo "alarm1 $(( value == 300 ? 1 : 0 ))" >>peer.ctl
    fi
    sleep 1
  done
  ticks1=$(cpu "$wserver")
  echo "$(( ticks1 - ticks0 )) $(( SOAK_SECONDS + 20 ))" >wineserver.cpu
  wineserver -k >/dev/null 2>&1 || true
  wait "$kavrun" 2>/dev/null || true
' soak "$build/bin" "$build/native"

hz=$(getconf CLK_TCK)
echo "soak: $minutes min, mode $mode, $(wc -l <"$soak/soak.log") samples in $soak/soak.log"
# Start figure (the first sample after the first minute), last figure and
# growth per minute (least-squares slope over the samples after the first
# minute) of one column of a log whose first column is milliseconds.
figure() {
  awk -v name="$1" -v col="$2" '
    $1 >= 60000 && $col != "" { n++; t[n] = $1 / 60000; v[n] = $col }
    END {
      if (n < 2) { printf "%-16s too few samples after the first minute\n", name; exit }
      for (i = 1; i <= n; i++) { sx += t[i]; sy += v[i]; sxx += t[i] * t[i]; sxy += t[i] * v[i] }
      printf "%-16s %10d %10d %12.1f\n", name, v[1], v[n], (n * sxy - sx * sy) / (n * sxx - sx * sx)
    }' "$3"
}
printf "%-16s %10s %10s %12s\n" figure start end growth/min
figure resident-KB 2 "$soak/host.log"
figure private-KB 2 "$soak/soak.log"
figure handles 3 "$soak/soak.log"
figure GDI-objects 4 "$soak/soak.log"
awk -v hz="$hz" -v ws="$(cat "$soak/wineserver.cpu" 2>/dev/null || echo '0 1')" '
  $1 >= 60000 && $3 != "" { n++; if (n == 1) { t0 = $1; c0 = $3 } t1 = $1; c1 = $3 }
  END {
    split(ws, w, " ")
    if (n > 1) printf "cpu: Kavrun %.2f %% of a core, wineserver %.2f %% (goal: together at most 0.5 %%)\n",
                      100 * (c1 - c0) / hz / ((t1 - t0) / 1000), 100 * w[1] / hz / w[2]
  }' "$soak/host.log"
