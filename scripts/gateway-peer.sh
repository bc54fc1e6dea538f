#!/usr/bin/env bash
# Starts our Ethernet gateway stand-in (standins/gatewaypeer) on 127.0.0.1,
# runs a program and stops the stand-in again, however the program ends.
#
#   gateway-peer.sh run PORT [--second] [--drift] [--stations 1,2] -- PROGRAM [ARGS...]
#
# The stand-in's control file is peer.ctl in the current folder (answers in
# peer.ctl.out), its frame log peer.log. GATEWAY_PORT holds the port for the
# program. With --second a second stand-in (a second gateway) runs beside it:
# peer2.ctl, peer2.log, GATEWAY_PORT2. Exits with the program's exit status.
set -u
die() { echo "gateway-peer: $*" >&2; exit 2; }
[ $# -ge 2 ] && [ "$1" = run ] || die "usage: gateway-peer.sh run PORT [options] -- PROGRAM..."
port=$2
shift 2
options=()
second=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  if [ "$1" = --second ]; then second=1; else options+=("$1"); fi
  shift
done
[ "${1:-}" = -- ] || die "run needs -- PROGRAM"
shift
here=$(cd "$(dirname "$0")/.." && pwd)
peer=
peer2=
stop() {
  for p in $peer $peer2; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  return 0
}
trap stop EXIT
trap 'exit 130' INT TERM
# True once the stand-in answers "ready" (or still runs after 10 s); false
# when it ended, e.g. because another test run on this machine holds the port.
start() {
  local name=$2
  : >"$name.log"
  rm -f "$name.ctl.out"
  python3 "$here/standins/gatewaypeer/gatewaypeer.py" --port "$1" --control "$name.ctl" --log "$name.log" \
    "${options[@]}" >>"$name.log" 2>&1 </dev/null &
  started=$!
  for _ in $(seq 100); do
    grep -q "^ready" "$name.ctl.out" 2>/dev/null && return 0
    kill -0 "$started" 2>/dev/null || { wait "$started" 2>/dev/null; started=; return 1; }
    sleep 0.1
  done
}
for offset in 0 1000 2000 3000; do
  if start $((port + offset)) peer; then peer=$started; break; fi
done
[ -n "$peer" ] || die "the stand-in did not start on port $port or the ports after it (see peer.log)"
port=$((port + offset))
export GATEWAY_PORT=$port
if [ -n "$second" ]; then
  for offset in 500 1500 2500 3500; do
    if start $((port + offset)) peer2; then peer2=$started; break; fi
  done
  [ -n "$peer2" ] || die "the second stand-in did not start (see peer2.log)"
  export GATEWAY_PORT2=$((port + offset))
fi
"$@"
