#!/usr/bin/env bash
# Starts our Ethernet gateway stand-in (standins/gatewaypeer) on 127.0.0.1,
# runs a program and stops the stand-in again, however the program ends.
#
#   gateway-peer.sh run PORT [--drift] [--stations 1,2] -- PROGRAM [ARGS...]
#
# The stand-in's control file is peer.ctl in the current folder (answers in
# peer.ctl.out), its frame log peer.log. GATEWAY_PORT holds the port for the
# program. Exits with the program's exit status.
set -u
die() { echo "gateway-peer: $*" >&2; exit 2; }
[ $# -ge 2 ] && [ "$1" = run ] || die "usage: gateway-peer.sh run PORT [options] -- PROGRAM..."
port=$2
shift 2
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
[ "${1:-}" = -- ] || die "run needs -- PROGRAM"
shift
here=$(cd "$(dirname "$0")/.." && pwd)
peer=
stop() { [ -n "$peer" ] && { kill "$peer" 2>/dev/null; wait "$peer" 2>/dev/null; }; }
trap stop EXIT
trap 'exit 130' INT TERM
# True once the stand-in answers "ready" (or still runs after 10 s); false
# when it ended, e.g. because another test run on this machine holds the port.
start() {
  : >peer.log
  rm -f peer.ctl.out
  python3 "$here/standins/gatewaypeer/gatewaypeer.py" --port "$1" --control peer.ctl --log peer.log \
    "${options[@]}" >>peer.log 2>&1 </dev/null &
  peer=$!
  for _ in $(seq 100); do
    grep -q "^ready" peer.ctl.out 2>/dev/null && return 0
    kill -0 "$peer" 2>/dev/null || { wait "$peer" 2>/dev/null; peer=; return 1; }
    sleep 0.1
  done
}
for offset in 0 1000 2000 3000; do
  start $((port + offset)) && break
done
[ -n "$peer" ] || die "the stand-in did not start on port $port or the ports after it (see peer.log)"
port=$((port + offset))
export GATEWAY_PORT=$port
"$@"
