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
: >peer.log
rm -f peer.ctl.out
python3 "$here/standins/gatewaypeer/gatewaypeer.py" --port "$port" --control peer.ctl --log peer.log \
  "${options[@]}" >>peer.log 2>&1 </dev/null &
peer=$!
stop() { kill "$peer" 2>/dev/null; wait "$peer" 2>/dev/null; }
trap stop EXIT
trap 'exit 130' INT TERM
for _ in $(seq 100); do
  grep -q "^ready" peer.ctl.out 2>/dev/null && break
  kill -0 "$peer" 2>/dev/null || die "the stand-in did not start (see peer.log)"
  sleep 0.1
done
export GATEWAY_PORT=$port
"$@"
