#!/usr/bin/env bash
# A real COM port of the Wine prefix over a socat pseudo-terminal pair.
#
#   pty-port.sh start PORT [--peer-port N] [--peer 'COMMAND']
#       Starts socat with two linked pseudo-terminals, makes the prefix's
#       dosdevices/comPORT point at the first one and prints the path of the
#       other one (the peer end). --peer-port N also links comN to the peer
#       end, so a Windows test can drive the peer through the serial API.
#       --peer runs COMMAND in the background with PEER_PTY set to the peer
#       end's path (every "{}" in COMMAND is replaced by it as well).
#   pty-port.sh stop PORT
#       Stops the peer command and socat of that port and removes the links.
#   pty-port.sh run PORT [--peer-port N] [--peer 'COMMAND'] -- PROGRAM [ARGS...]
#       start, run PROGRAM (PEER_PTY in its environment), stop; exits with
#       PROGRAM's status. Stops everything also when interrupted.
#
# The prefix is $WINEPREFIX (scripts/with-display.sh sets it), else the one
# given with --prefix DIR. Every
# background process writes to a log file in the port's state folder
# ($PTY_PORT_DIR, default: beside the prefix, pty/comPORT).
set -u

die() { echo "pty-port: $*" >&2; exit 2; }

[ $# -ge 2 ] || die "usage: pty-port.sh start|stop|run PORT [options] [-- PROGRAM...]"
action=$1 port=$2
shift 2
case $port in ''|*[!0-9]*) die "port must be a number (5 for COM5)" ;; esac
peer_port=
peer_cmd=
program=()
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) [ -n "${WINEPREFIX:-}" ] || export WINEPREFIX=${2:-}; shift 2 ;;
    --peer-port) peer_port=${2:-}; shift 2
                 case $peer_port in ''|*[!0-9]*) die "--peer-port needs a number" ;; esac ;;
    --peer) peer_cmd=${2:-}; shift 2 ;;
    --) shift; program=("$@"); break ;;
    *) die "unknown option $1" ;;
  esac
done

[ -n "${WINEPREFIX:-}" ] || die "WINEPREFIX is not set"
[ -d "$WINEPREFIX/dosdevices" ] || die "no prefix at $WINEPREFIX (run through scripts/with-display.sh)"
statedir=${PTY_PORT_DIR:-$(dirname "$WINEPREFIX")/pty}/com$port

# Stops a process we started (by its pid file) and waits for it to go.
stop_pid() {
  local file=$1 group=${2:-} pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  rm -f "$file"
  [ -n "$pid" ] || return 0
  # The peer command runs in a session of its own: stop its whole group.
  local target=$pid
  [ -n "$group" ] && target=-$pid
  kill -- "$target" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 -- "$target" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 -- "$target" 2>/dev/null
  return 0
}

unlink_port() {
  local link=$WINEPREFIX/dosdevices/com$1
  # Only remove a link we made (it points into /dev/pts).
  if [ -L "$link" ]; then
    case $(readlink "$link") in /dev/pts/*) rm -f "$link" ;; esac
  fi
}

do_stop() {
  stop_pid "$statedir/peer.pid" group
  stop_pid "$statedir/holder.pid"
  stop_pid "$statedir/socat.pid"
  unlink_port "$port"
  if [ -f "$statedir/peer-port" ]; then
    unlink_port "$(cat "$statedir/peer-port")"
    rm -f "$statedir/peer-port"
  fi
  rm -f "$statedir/wine-end" "$statedir/peer-end" "$statedir/peer-pty"
}

do_start() {
  mkdir -p "$statedir"
  do_stop   # a leftover of an interrupted run
  socat -d -d \
    "pty,raw,echo=0,link=$statedir/wine-end" \
    "pty,raw,echo=0,link=$statedir/peer-end" \
    >"$statedir/socat.log" 2>&1 </dev/null &
  echo $! >"$statedir/socat.pid"
  for _ in $(seq 100); do
    [ -L "$statedir/wine-end" ] && [ -L "$statedir/peer-end" ] && break
    sleep 0.05
  done
  local wine_pty peer_pty
  wine_pty=$(readlink "$statedir/wine-end" 2>/dev/null)
  peer_pty=$(readlink "$statedir/peer-end" 2>/dev/null)
  if [ -z "$wine_pty" ] || [ -z "$peer_pty" ]; then
    do_stop
    die "socat made no pseudo-terminals (see $statedir/socat.log)"
  fi
  # Keep both terminals open for the whole run: socat then never sees the
  # far side hang up when a test closes and reopens its port. The holder
  # never reads, so it takes no data away.
  sleep infinity <>"$wine_pty" 3<>"$peer_pty" >/dev/null 2>&1 &
  echo $! >"$statedir/holder.pid"

  ln -sfn "$wine_pty" "$WINEPREFIX/dosdevices/com$port"
  if [ -n "$peer_port" ]; then
    ln -sfn "$peer_pty" "$WINEPREFIX/dosdevices/com$peer_port"
    echo "$peer_port" >"$statedir/peer-port"
  fi
  echo "$peer_pty" >"$statedir/peer-pty"
  if [ -n "$peer_cmd" ]; then
    PEER_PTY=$peer_pty setsid bash -c "${peer_cmd//\{\}/$peer_pty}" \
      >"$statedir/peer.log" 2>&1 </dev/null &
    echo $! >"$statedir/peer.pid"
  fi
  echo "$peer_pty"
}

case $action in
  start) do_start ;;
  stop) do_stop ;;
  run)
    [ ${#program[@]} -gt 0 ] || die "run needs -- PROGRAM"
    trap do_stop EXIT
    trap 'exit 130' INT TERM
    PEER_PTY=$(do_start) || exit 2
    export PEER_PTY
    "${program[@]}"
    status=$?
    exit $status
    ;;
  *) die "unknown action $action" ;;
esac
