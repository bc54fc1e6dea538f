#!/usr/bin/env bash
# The demo: set-up, build, a demo profile made with the profile tool, and
# Kavrun started on it, polling two Fuji controllers of two models (Zenmar4
# at station 1, Zenmar3 at station 2) on one line, each wired through its
# definition dialog as an author wires it. The controllers are our stand-in
# (standins/zenmarpeer, a libmodbus Modbus RTU server built natively, holding
# both stations) on the far end of a socat pty pair whose near end is COM15
# of the Wine prefix (scripts/pty-port.sh, as the tests use it); their
# process values drift toward their set values. Beside it an Ethernet gateway (Halvik000) with one
# controller unit behind it, polled over TCP on 127.0.0.1 from our gateway
# stand-in (standins/gatewaypeer, Python), whose unit's PV drifts toward its
# SV as well. Kavrun opens COM15 and connects to the gateway by itself
# (AutoStart in the profile's port set-up) and starts polling.
#
# On the user's X display when DISPLAY is set (Kavrun stays until it is
# closed), otherwise under Xvfb (Kavrun is closed again after the
# screenshot). Either way a screenshot is taken once polling runs and its
# path is printed. The stand-in is stopped when the demo ends. While it runs,
# the controller's registers can be changed through its control file, e.g.
#   echo "pv 150" >> build/demo/peer.ctl      (also sv, alarm1, alarm2, out1, out2;
#                                              "@2 pv 150" for the second controller)
# and the gateway's unit through the gateway stand-in's control file, e.g.
#   echo "sv 1 250" >> build/demo/gateway.ctl   (also pv, alarms, output, status, power)
#
#   scripts/run-demo.sh            (BUILD_DIR=build by default)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
      -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"$(nproc)" --target Kavrun profiletool Sefrin Mordax Zenmar4 Zenmar3 Pellom Torvel Halvik000 Dravik Quillon \
  demodriver
build=$(cd "$build" && pwd)
# The controller stand-in is a native Linux program.
make -s -C standins/zenmarpeer OUT="$build/native"

demo=$build/demo
mkdir -p "$demo"
# The demo screen: each controller with its front panel, LEDs on its alarms,
# value displays of its outputs and of its process and set values, placed,
# bound and given their poll requests through the controller's definition
# dialog ("definedevice" drives it); a line chart of the first controller's
# values (red PV, blue SV; it records into CHARTS\ beside the profile); an
# event controller whose log records the first controller's alarm LEDs'
# changes (class "Alarm" sounds alarm.wav when an alarm comes, "Cleared" only
# logs when it goes); background rectangles behind the lamps and displays, the
# communication lamps that the request thread switches, Start and Stop
# Polling buttons; a data sheet (control and two fields the operator types
# into) and a report tool linked to the chart and the data sheet through its
# configuration dialog, with its "Layout Report" and "Print Report" buttons
# and the layout report.rpx; the port set-up of the profile and the place of
# the report's page bitmap in Kavrun.ini.
cat >"$demo/demo.txt" <<'SCRIPT'
env 1
driver 9 Zenmar4.dll 2 "Fuji controller"
driver 11 Zenmar3.dll 2 "Fuji controller, second model"
driver 10 Pellom.dll 0 "Event recorder"
driver 40 Torvel.dll 0 "Line chart"
place 0x2000009 0 0
sysbgo Rectangle
moveto 240 20
resizeto 400 300
setcolor E8E8E8
place 37 440 40
eventlog events.log
eventclass Alarm alarm.wav 1 1 0
eventclass Cleared alarm.wav 0 1 0
definedevice round:Fuji1,7-8A@260,40
resizeto 300 80
colors FF2020 503030
text "Alarm 1" -4 44
event 2 1
event 3 2
definedevice round:Fuji1,7-8F@340,40
resizeto 380 80
colors FFA000 505030
text "Alarm 2" -4 44
event 2 1
event 3 2
definedevice value:Fuji2,7-8B@260,120
resizeto 330 145
format 2 0
text "Output 1" 0 30
definedevice value:Fuji2,7-8G@340,120
resizeto 410 145
format 2 0
text "Output 2" 0 30
chart "PV and SV" 2 150 0 120
at 20 320 440 280
pen 1 E02020
pen 2 2050E0
definedevice value:Fuji3,7-8C@260,200
resizeto 380 230
format 15 1
capture 0
text "PV" -30 6
definedevice value:Fuji3,7-8H@260,250
resizeto 380 280
format 15 1
capture 1
text "SV" -30 6
definedevice "request:Poll Range" "request:Poll PV/SV" "request:Poll Alarms" "request:Poll Outputs" station:1
sysbgo Rectangle
moveto 775 440
resizeto 940 650
setcolor E8E8F0
place 0x2000033 785 450
moveto 785 450
definedevice round:Fuji1,14-15A@795,500
resizeto 825 530
colors FF2020 503030
text "Alarm1" -8 32
definedevice round:Fuji1,14-15F@875,500
resizeto 905 530
colors FFA000 505030
text "Alarm2" -8 32
definedevice value:Fuji3,14-15C@820,560
resizeto 930 583
format 15 1
text "PV" -30 4
definedevice value:Fuji3,14-15E@820,590
resizeto 930 613
format 15 1
text "SV" -30 4
definedevice value:Fuji2,14-15B@820,620
resizeto 930 643
format 2 0
text "Out" -30 4
definedevice "request:Poll Range" "request:Poll PV/SV" "request:Poll Alarms" "request:Poll Outputs" station:2
systools "Comm In Status"
moveto 540 40
resizeto 580 60
colors 20FF20 204020
text "Comm In" 44 4
systools "Comm Out Status"
moveto 540 80
resizeto 580 100
colors FFD020 404020
text "Comm Out" 44 4
systools "Start Polling"
moveto 540 140
resizeto 620 170
systools "Stop Polling"
moveto 540 190
resizeto 620 220
driver 10 Halvik000.dll 2 "Ethernet gateway"
place 0x2000027 480 330
gateway 127.0.0.1 47500 1
unit 1 480 480
text "Unit 1" 0 104
driver 80 Dravik.dll 0 "Data sheet"
driver 82 Quillon.dll 0 "Data sheet report"
place 80 680 20
datafield Operator
moveto 760 170
datafield Batch
moveto 760 200
place 82 800 20
dialog "Capture Device List" pick 1010 "PV and SV" press 1
dialog "Select Data Sheet" pick 1005 "Data Sheet" press 1
reportconfig chart datasheet path report.rpx layoutbutton
moveto 680 250
resizeto 800 280
reportconfig printbutton
moveto 680 290
resizeto 800 320
ini "demo PortSetup" AutoStart 1
ini "demo PortSetup" CommPort COM15
ini "demo PortSetup" Baud 9600
ini "demo PortSetup" Parity None
ini "demo PortSetup" PollTime 1000
ini "demo PortSetup" SleepTime 0
ini Report PageBitmap report-page.bmp
save demo.prf
list
SCRIPT

# The report's layout: the two data-sheet fields with their captions and the
# chart's latest bitmap beneath them.
cat >"$demo/report.rpx" <<'LAYOUT'
<?xml version="1.0" encoding="iso-8859-1"?>
<Data-Sheet>
<Data-Sheet-Title>Demo Report</Data-Sheet-Title>
<Data-Sheet-Field>
<FieldName>Operator</FieldName>
<XLOC>200</XLOC>
<YLOC>60</YLOC>
<InUse>1</InUse>
<SysData></SysData>
<FieldCaption>
<XLOC>60</XLOC>
<YLOC>60</YLOC>
<Value>Operator:</Value>
</FieldCaption>
</Data-Sheet-Field>
<Data-Sheet-Field>
<FieldName>Batch</FieldName>
<XLOC>200</XLOC>
<YLOC>100</YLOC>
<InUse>1</InUse>
<SysData></SysData>
<FieldCaption>
<XLOC>60</XLOC>
<YLOC>100</YLOC>
<Value>Batch:</Value>
</FieldCaption>
</Data-Sheet-Field>
<ReportDataImage>
<XLOC>20</XLOC>
<YLOC>160</YLOC>
<Value>chart.bmp</Value>
</ReportDataImage>
</Data-Sheet>
LAYOUT

export DEMO_DIR=$demo ROOT=$root
# The print service with its PDF queue, when set-up could add one; stopped
# when the demo ends.
bash scripts/print-service.sh start "$demo/cupsd.pid" || true
trap 'bash scripts/print-service.sh stop "$demo/cupsd.pid"' EXIT
if [ -n "${DISPLAY:-}" ] && [ "${USE_XVFB:-0}" != 1 ]; then export HAVE_USER_DISPLAY=1; fi
# shellcheck disable=SC2016
bash scripts/with-display.sh "$build" bash -c '
  set -eu
  bin=$1; native=$2; demo=$DEMO_DIR
  cd "$demo"
  # The controller stand-in on the far end of COM15; stopped however this ends.
  export PTY_PORT_DIR=$demo/pty
  trap "bash \"$ROOT/scripts/pty-port.sh\" stop 15" EXIT
  trap "exit 130" INT TERM
  : >"$demo/peer.ctl"
  rm -f "$demo/peer.ctl.out"
  bash "$ROOT/scripts/pty-port.sh" start 15 \
    --peer "$native/zenmarpeer --port {} --station 1,2 --drift --control $demo/peer.ctl --verbose" >/dev/null
  # Station 2 (the second model) starts from other values than station 1.
  for _ in $(seq 50); do grep -qs ready "$demo/peer.ctl.out" && break; sleep 0.2; done
  printf "@2 sv 180\n@2 pv 140\n@2 alarm2 1\n" >>"$demo/peer.ctl"
  # The alarm sound of the event controller: a short tone.
  python3 -c "
import math, struct, wave
w = wave.open(\"alarm.wav\", \"wb\"); w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
w.writeframes(b\"\".join(struct.pack(\"<h\", int(8000 * math.sin(i * 2 * math.pi * 880 / 22050))) for i in range(4410)))
w.close()"
  # The gateway stand-in on 127.0.0.1:47500; stopped however this ends.
  : >"$demo/gateway.ctl"
  python3 "$ROOT/standins/gatewaypeer/gatewaypeer.py" --port 47500 --stations 1 --drift \
    --control "$demo/gateway.ctl" --log "$demo/gateway.log" >>"$demo/gateway.log" 2>&1 </dev/null &
  gatewaypeer=$!
  trap "kill $gatewaypeer 2>/dev/null; bash \"$ROOT/scripts/pty-port.sh\" stop 15" EXIT
  wine "$bin/profiletool.exe" demo.txt >"$demo/profiletool.log" 2>&1 || {
    cat "$demo/profiletool.log" >&2; echo "run-demo: the profile tool failed" >&2; exit 1; }
  rm -f events.log
  wine "$bin/Kavrun.exe" /prf:demo >"$demo/kavrun.log" 2>&1 &
  kavrun=$!
  sleep 12   # start-up, the splash (5 s) and the first poll cycles
  # Alarm 1 comes and goes, then stays: the event log records each change.
  # Each change waits for the next alarm poll of station 1 (its request in the log
  # of the stand-in) and a moment for the reply: a poll cycle of both
  # controllers takes some 3 s natively, several times that when emulated.
  peerlog=$demo/pty/com15/peer.log
  alarm1() {
    echo "alarm1 $1" >>"$demo/peer.ctl"
    local before; before=$(grep -c "^rx 01 04 00 06" "$peerlog")
    for _ in $(seq 300); do
      [ "$(grep -c "^rx 01 04 00 06" "$peerlog")" -gt "$before" ] && break; sleep 0.2
    done
    sleep 2
  }
  alarm1 1; alarm1 0; alarm1 1
  shot=$demo/screenshot.png
  import -window root "$shot"
  echo "run-demo: screenshot $shot"
  echo "run-demo: the controller stand-in logs to $demo/pty/com15/peer.log"
  echo "run-demo: the gateway stand-in logs to $demo/gateway.log"
  echo "run-demo: the event log $demo/events.log:"
  cat "$demo/events.log" 2>/dev/null || echo "run-demo: (no events logged)"
  # The report, made on the running screen as its operator makes it: our
  # driver (standins/demodriver) types the two data-sheet fields through their
  # input dialog, presses "Print Report" and prints the page of the preview.
  # With the PDF queue of the print service (set-up adds it) the driver picks it
  # in the print dialog and Wine prints the page to a PDF: the report of the demo
  # (its page as a picture beside it). Without a queue the print dialog only
  # says so, and the picture is the bitmap the report writes before its
  # preview opens; both show the polled chart and the typed values.
  rm -f report-page.bmp report.png report.pdf DataSheetReport.dtx
  queue=; lpstat -p PDF >/dev/null 2>&1 && queue=PDF
  pdfs=/var/spool/cups-pdf/$(id -un)
  touch "$demo/print.stamp"
  if wine "$bin/demodriver.exe" ${queue:+printer "$queue"} type 800,180 "A. Operator" type 800,210 "Batch 17" \
       report 740,305 >"$demo/demodriver.log" 2>&1; then
    if [ -n "$queue" ]; then
      for _ in $(seq 120); do
        pdf=$(find "$pdfs" -maxdepth 1 -name "*.pdf" -newer "$demo/print.stamp" 2>/dev/null | head -n1)
        [ -n "$pdf" ] && break; sleep 0.5
      done
      if [ -n "$pdf" ] && cp "$pdf" report.pdf && pdftoppm -r 100 -png -singlefile report.pdf report; then
        echo "run-demo: report printed to $demo/report.pdf"
      else
        echo "run-demo: nothing came from the print queue $queue (see lpstat -W all -o)"
      fi
    fi
    [ -f report.png ] || convert report-page.bmp -alpha off report.png 2>/dev/null || true
  fi
  if [ -f report.png ]; then
    echo "run-demo: report page $demo/report.png; its data file:"
    cat DataSheetReport.dtx
  else
    echo "run-demo: the report could not be made (see $demo/demodriver.log)"
  fi
  if [ -z "${HAVE_USER_DISPLAY:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
  else
    echo "run-demo: Kavrun runs on $DISPLAY; close it to end (change the controller with: echo \"pv 150\" >> $demo/peer.ctl)"
  fi
  wait "$kavrun" 2>/dev/null || true
' run-demo "$build/bin" "$build/native"
