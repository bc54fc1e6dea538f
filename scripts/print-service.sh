#!/usr/bin/env bash
# The system's print service (CUPS) with its PDF queue, for Wine's printing:
# Wine lists the CUPS queues as its printers, and a page printed to the "PDF"
# queue becomes a PDF file in the PDF printer's folder (PdfDir below).
#
#   scripts/print-service.sh setup     (as root, from set-up) the PDF queue,
#                                      made the default, writing into PdfDir
#   scripts/print-service.sh start PIDFILE
#                                      starts the print service unless one
#                                      runs already; PIDFILE names the one this
#                                      started, its output goes beside it
#   scripts/print-service.sh stop PIDFILE
#                                      stops the service that `start` started
#
# Where the service cannot run (not installed, not root, no service), start
# says why and the callers go on without a queue.
set -u
Queue=PDF
PdfDir=/var/spool/cups-pdf

running() { lpstat -r 2>/dev/null | grep -q "is running"; }

start() {
  local pidfile=$1
  command -v cupsd >/dev/null || { echo "print-service: CUPS is not installed; no print queue" >&2; return 1; }
  running && return 0
  [ "$(id -u)" -eq 0 ] || { echo "print-service: the print service starts only as root; no print queue" >&2; return 1; }
  mkdir -p "$(dirname "$pidfile")"
  cupsd -f >"$pidfile.log" 2>&1 </dev/null &
  echo $! >"$pidfile"
  for _ in $(seq 100); do running && return 0; kill -0 "$(cat "$pidfile")" 2>/dev/null || break; sleep 0.1; done
  echo "print-service: the print service did not start (see $pidfile.log)" >&2
  stop "$pidfile"
  return 1
}

stop() {
  local pidfile=$1 pid
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile")
  rm -f "$pidfile"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  return 0
}

setup() {
  # Each user's PDFs in a folder of their own under PdfDir.
  sed -i "s|^#\{0,1\}Out .*|Out $PdfDir/\${USER}|" /etc/cups/cups-pdf.conf
  local pidfile
  pidfile=$(mktemp -u /tmp/print-service-setup.XXXXXX)
  start "$pidfile" || return 1
  local ok=0
  if ! lpstat -p "$Queue" >/dev/null 2>&1; then
    lpadmin -p "$Queue" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null || ok=1
  fi
  [ $ok -eq 0 ] && { lpadmin -d "$Queue" || ok=1; }
  stop "$pidfile"
  rm -f "$pidfile.log"
  return $ok
}

case "${1:-}" in
  setup) setup ;;
  start) start "${2:?pid file}" ;;
  stop) stop "${2:?pid file}" ;;
  *) echo "usage: $0 setup | start PIDFILE | stop PIDFILE" >&2; exit 2 ;;
esac
