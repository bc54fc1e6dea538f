#!/usr/bin/env python3
"""gatewaypeer: a stand-in for the Ethernet gateway and the controller units
behind it, on 127.0.0.1 only.

It speaks the gateway side of the plug-in's protocol: bare "Poll Port
Status" (A0 00 00 00) and "Poll Analog Data" (D1 00 00 00 A0) frames, and
unit frames in their 4-byte envelope (B0 L 01 02) with the two XOR check
bytes: unit status, power on and off, register reads and the set-value
write. Every frame is validated and logged; a bad one is answered with
nothing and logged as "bad".

Each unit station has a model: power, status word, range (code and unit
byte), PV and SV (engineering values), alarms and output. A set-value write
changes SV; power changes the "Comp Pump Run" status bit. With --drift the
PV moves toward the SV.

    gatewaypeer.py --port N [--stations 1,2] [--control FILE] [--drift]

Commands, one a line, appended to the control FILE; each is answered in
FILE.out with "ok <command>" or "error <reason>: <command>" (and "ready
<port>" once listening):
    pv S VALUE | sv S VALUE | range S CODE UNIT | alarms S BYTE | output S 0/1
    status S WORD | gateway WORD            (the port-status word)
    power S 0/1 | offline S | online S      (offline: "did not answer" replies)
    mode normal | silent | late MS | rto | wrongstation | overlong | close | reset
    refuse | listen                         (stop / start accepting connections)
    get S                                   (answers "unit S power=.. sv=.. ...")
"""
import argparse
import os
import socket
import struct
import sys
import threading
import time

RANGES = {  # code: (celsius low, high, fahrenheit low, high)
    0x04: (-50, 100, -58, 212), 0x05: (-100, 200, -148, 392), 0x20: (0, 400, 32, 752), 0x22: (0, 400, 32, 752),
    0x24: (0, 1200, 32, 2192), 0x40: (-1999, 9999, -1999, 9999),
}
REGISTERS = {(19, 0): "display", (7, 0): "range", (33, 0): "alarms", (1, 1): "outputs", (1, 0): "sv"}


def check_pair(data):
    even, odd = 0xFF, 0xFF
    for i, b in enumerate(data):
        if i % 2:
            odd ^= b
        else:
            even ^= b
    return even, odd


def with_checks(data):
    return bytes(data) + bytes(check_pair(data))


class Unit:
    def __init__(self, station):
        self.station = station
        self.power = 1
        self.status = 0
        self.code, self.unit = 0x22, 0x10
        self.pv, self.sv = 25.0, 77.0
        self.alarms = 0
        self.output = 0
        self.online = True

    def span(self):
        lo, hi, flo, fhi = RANGES.get(self.code, (-58, 212, -58, 212))
        return (flo, fhi) if self.unit & 0x0F == 1 else (lo, hi)

    def raw(self, value):
        lo, hi = self.span()
        raw = int(round((value - lo) * 10000.0 / (hi - lo)))
        return max(-32768, min(32767, raw))   # a register holds 16 bits

    def engineering(self, raw):
        lo, hi = self.span()
        return raw / 10000.0 * (hi - lo) + lo

    def status_word(self):
        word = self.status & ~(1 << 12)
        return word | (1 << 12 if self.power else 0)

    def describe(self):
        return ("unit %d power=%d sv=%.1f pv=%.1f status=%04x range=%02x/%02x alarms=%02x output=%d online=%d"
                % (self.station, self.power, self.sv, self.pv, self.status_word(), self.code, self.unit,
                   self.alarms, self.output, int(self.online)))


class Peer:
    def __init__(self, args):
        self.args = args
        self.units = {s: Unit(s) for s in args.stations}
        self.gateway_status = 0x0105
        self.mode = "normal"
        self.late_ms = 0
        self.lock = threading.Lock()
        self.listener = None
        self.conn = None
        self.refusing = False
        self.log = open(args.log, "a", buffering=1) if args.log else sys.stderr
        self.answers = None

    def note(self, text):
        self.log.write("%.3f %s\n" % (time.time(), text))

    def answer(self, text):
        if self.answers:
            self.answers.write(text + "\n")
            self.answers.flush()

    # ---- frames -----------------------------------------------------------

    def unit_reply(self, station, command, frame_data):
        """The reply to one valid unit frame (command, data); None: no reply."""
        u = self.units.get(station)
        if u is None or not u.online:
            return bytes((0x42, 0x10, 0x0F))
        if command == 0xA0:
            body = bytearray(22)
            body[0], body[1], body[2], body[3] = 0x42, station, 0xA0, 16
            word = u.status_word()
            body[20], body[21] = word & 0xFF, word >> 8
            return with_checks(body)
        if command == 0xC1:
            if frame_data[:2] == b"\xB0\x00":
                u.power = 1
            elif frame_data[:2] == b"\xD0\x00":
                u.power = 0
            else:
                return None
            self.note("power %d station %d" % (u.power, station))
            return with_checks(bytes((0x42, station, 0xC1, 0, 0, 0)))
        if command == 0xB0:
            return self.register(u, frame_data)
        return None

    def register(self, u, data):
        op, a1, a2, bank = data[0], data[1], data[2], data[3]
        station = a1 >> 4
        reg = 8 * (a1 & 0x0F) + (a2 >> 4)
        count = 2 * (a2 & 0x0F) + 2
        what = REGISTERS.get((reg, bank))
        if station != u.station & 0x0F or what is None:
            self.note("bad register %d bank %d station %d" % (reg, bank, station))
            return None
        head = bytes((0xAC, a1, a2, bank))
        if op == 0xD4:
            if what == "display":
                values = struct.pack(">hhh", u.raw(u.pv), u.raw(u.sv), 0)
            elif what == "range":
                values = bytes((u.code, u.unit))
            elif what == "alarms":
                values = bytes((u.alarms, 0))
            elif what == "outputs":
                values = struct.pack(">h", 10000 if u.output else 0)
            else:
                return None
            return with_checks(head + values[:count])
        if op == 0x69 and what == "sv":
            c = count
            inner = data[:4 + c]
            if bytes(check_pair(inner)) != bytes(data[4 + c:6 + c]):
                self.note("bad inner check pair")
                return None
            raw = struct.unpack(">h", bytes(data[4:6]))[0]
            u.sv = round(u.engineering(raw), 3)
            self.note("sv %.3f station %d" % (u.sv, u.station))
            return with_checks(head + bytes((0x06,)))
        return None

    def reply_for(self, frame):
        """Validates one whole frame; returns (reply or None, description)."""
        if frame == b"\xA0\x00\x00\x00":
            s = self.gateway_status
            return bytes((0xA0, 0, 0, 0, s & 0xFF, s >> 8)), "Poll Port Status"
        if frame == b"\xD1\x00\x00\x00\xA0":
            return bytes((0xD1, 0, 0, 0, 0x10, 0x20, 0x30, 0x40)), "Poll Analog Data"
        if frame[0] != 0xB0 or frame[2:4] != b"\x01\x02":
            return None, "bad envelope"
        unit = frame[4:]
        if len(unit) != frame[1] or len(unit) < 8 or unit[0] != 0x41 or unit[3] + 8 != len(unit):
            return None, "bad unit frame length"
        n = unit[3]
        if bytes(check_pair(unit[:6 + n])) != bytes(unit[6 + n:8 + n]):
            return None, "bad check pair"
        station, command = unit[1], unit[2]
        reply = self.unit_reply(station, command, bytes(unit[6:6 + n]))
        return reply, "unit %d command %02x" % (station, command)

    # ---- connection -------------------------------------------------------

    def frames(self, buffer):
        """Splits whole frames off the front of the buffer."""
        while buffer:
            head = buffer[0]
            if head == 0xA0:
                size = 4
            elif head == 0xD1:
                size = 5
            elif head == 0xB0:
                if len(buffer) < 2:
                    return buffer
                size = 4 + buffer[1]
            else:
                self.note("bad frame start %s" % buffer.hex())
                return bytearray()
            if len(buffer) < size:
                return buffer
            frame = bytes(buffer[:size])
            del buffer[:size]
            self.handle(frame)
        return buffer

    def handle(self, frame):
        with self.lock:
            reply, what = self.reply_for(frame)
            mode = self.mode
        self.note("frame %s %s" % (frame.hex(), what))
        if reply is None:
            self.note("no reply (%s)" % what)
            return
        conn = self.conn
        if mode == "silent":
            self.note("hostile: silent")
            return
        if mode == "rto":
            reply = bytes((0x42, 0x10, 0x0F))
        elif mode == "wrongstation":
            reply = bytearray(reply)
            if reply[0] == 0x42 and len(reply) > 3:
                reply[1] = (reply[1] + 1) & 0xFF
            elif reply[0] == 0xAC:
                reply[1] = (reply[1] + 0x10) & 0xFF
            reply = bytes(reply)
        elif mode == "overlong":
            reply = reply + bytes(range(60 - len(reply)))
        elif mode in ("close", "reset"):
            self.note("hostile: %s" % mode)
            if mode == "reset":
                # While the plug-in waits for the reply: an abortive close
                # (a Wine process reports a reset that came before it began
                # to wait as an orderly close).
                time.sleep(0.8)
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            conn.close()
            self.conn = None
            with self.lock:
                self.mode = "normal"
            return
        elif mode == "late":
            time.sleep(self.late_ms / 1000.0)
        try:
            conn.sendall(reply)
            self.note("reply %s" % reply.hex())
        except OSError as e:
            self.note("send failed: %s" % e)

    def serve(self):
        while True:
            with self.lock:
                listener = self.listener
            if listener is None:
                time.sleep(0.05)
                continue
            try:
                conn, addr = listener.accept()
            except OSError:
                time.sleep(0.05)
                continue
            self.note("connected from %s:%d" % addr)
            self.conn = conn
            buffer = bytearray()
            while True:
                try:
                    data = conn.recv(256)
                except OSError:
                    data = b""
                if not data:
                    break
                buffer += data
                buffer = self.frames(buffer)
            self.note("connection ended")
            try:
                conn.close()
            except OSError:
                pass
            self.conn = None

    def listen(self):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(("127.0.0.1", self.args.port))
        s.listen(1)
        s.settimeout(0.2)
        with self.lock:
            self.listener = s

    def stop_listening(self):
        with self.lock:
            s, self.listener = self.listener, None
        if s:
            s.close()

    # ---- control ----------------------------------------------------------

    def command(self, line):
        w = line.split()
        if not w:
            return
        try:
            if w[0] == "refuse":
                with self.lock:
                    s, self.listener = self.listener, None
                if s:
                    s.close()
                time.sleep(0.5)   # an accept still waiting on it has given up
                self.answer("ok " + line)
                return
            if w[0] == "listen":
                if self.listener is None:
                    self.listen()
                self.answer("ok " + line)
                return
            with self.lock:
                text = self.apply(w)
            if text:
                self.answer(text)
            self.answer("ok " + line)
        except (ValueError, KeyError, IndexError) as e:
            self.answer("error %s: %s" % (e, line))

    def unit(self, w):
        return self.units[int(w[1])]

    def apply(self, w):
        c = w[0]
        if c == "pv":
            self.unit(w).pv = float(w[2])
        elif c == "sv":
            self.unit(w).sv = float(w[2])
        elif c == "range":
            u = self.unit(w)
            u.code, u.unit = int(w[2], 0), int(w[3], 0)
        elif c == "alarms":
            self.unit(w).alarms = int(w[2], 0)
        elif c == "output":
            self.unit(w).output = int(w[2])
        elif c == "status":
            self.unit(w).status = int(w[2], 0)
        elif c == "power":
            self.unit(w).power = int(w[2])
        elif c == "offline":
            self.unit(w).online = False
        elif c == "online":
            self.unit(w).online = True
        elif c == "gateway":
            self.gateway_status = int(w[1], 0)
        elif c == "mode":
            if w[1] not in ("normal", "silent", "late", "rto", "wrongstation", "overlong", "close", "reset"):
                raise ValueError("unknown mode")
            self.mode = w[1]
            self.late_ms = int(w[2]) if w[1] == "late" else 0
        elif c == "get":
            return self.unit(w).describe()
        else:
            raise ValueError("unknown command")
        return None

    def control_loop(self):
        path = self.args.control
        with open(path, "w"):
            pass
        self.answers = open(path + ".out", "w")
        self.answer("ready %d" % self.args.port)
        offset = 0
        pending = ""
        while True:
            with open(path) as f:
                f.seek(offset)
                data = f.read()
                offset = f.tell()
            pending += data
            while "\n" in pending:
                line, pending = pending.split("\n", 1)
                self.command(line.strip())
            time.sleep(0.05)

    def drift_loop(self):
        while True:
            time.sleep(0.5)
            with self.lock:
                for u in self.units.values():
                    if u.power:
                        u.pv += (u.sv - u.pv) * 0.05


def main():
    p = argparse.ArgumentParser(description="Ethernet gateway stand-in (127.0.0.1 only)")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--stations", default="1,2")
    p.add_argument("--control")
    p.add_argument("--log")
    p.add_argument("--drift", action="store_true")
    args = p.parse_args()
    args.stations = [int(s) for s in args.stations.split(",") if s]
    peer = Peer(args)
    peer.listen()
    if args.drift:
        threading.Thread(target=peer.drift_loop, daemon=True).start()
    if args.control:
        threading.Thread(target=peer.control_loop, daemon=True).start()
    else:
        print("ready %d" % args.port, flush=True)
    peer.serve()


if __name__ == "__main__":
    main()
