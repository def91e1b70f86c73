#!/usr/bin/env python3
"""The network's round trip to a listening port, as TCP connection set-ups take it.

    round_trip.py SAMPLES HOST:PORT

Each sample opens a connection (SYN, SYN-ACK: one round trip) and closes it; prints p50, p99, the
maximum and the minimum in milliseconds.
"""
import socket
import sys
import time

from percentiles import summary


def main():
    samples, (host, _, port) = int(sys.argv[1]), sys.argv[2].rpartition(":")
    times = []
    for _ in range(samples):
        start = time.monotonic()
        socket.create_connection((host, int(port)), timeout=10).close()
        times.append((time.monotonic() - start) * 1000)
    print(f"round trip to {host}:{port} over {samples} connections: {summary(times)}, min {min(times):.2f} ms")


if __name__ == "__main__":
    main()
