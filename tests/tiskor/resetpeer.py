#!/usr/bin/env python3
"""A native peer that resets its connection (an abortive close), which a
Wine process cannot make happen: Wine closes such sockets normally.

  resetpeer.py listen PORT READYFILE   accept one client on 127.0.0.1:PORT
                                       (READYFILE is written once listening), then reset it
  resetpeer.py connect PORT            connect to 127.0.0.1:PORT, send "rr", then reset
"""
import socket
import struct
import sys
import time


def reset(conn):
    time.sleep(0.5)
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def main():
    mode, port = sys.argv[1], int(sys.argv[2])
    if mode == "listen":
        server = socket.socket()
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        server.bind(("127.0.0.1", port))
        server.listen(1)
        server.settimeout(30)
        open(sys.argv[3], "w").close()
        conn, _ = server.accept()
        reset(conn)
    else:
        conn = socket.create_connection(("127.0.0.1", port), timeout=30)
        conn.sendall(b"rr")
        reset(conn)


if __name__ == "__main__":
    main()
