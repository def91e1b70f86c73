#!/usr/bin/env python3
"""The time from a post's "Done" on one server to its record on another, over one database.

    follower_delay.py SAMPLES SERVER...

SERVER is a port on 127.0.0.1, or HOST:PORT. Each sample posts a new device to one server (in turn) and
asks the next server for it until it answers with the record; prints p50, p99 and the maximum in
milliseconds. Keep-alive connections.
"""
import http.client
import sys
import time
import uuid

from percentiles import summary

PREFIX = "/Brackenfold/Pulpwing/"
HEADERS = {"Content-Type": "application/x-www-form-urlencoded"}


def ask(connection, name, body):
    connection.request("POST", PREFIX + name, body, HEADERS)
    reply = connection.getresponse()
    return reply.status, reply.read().decode()


def main():
    samples, servers = int(sys.argv[1]), [server.rpartition(":") for server in sys.argv[2:]]
    if len(servers) < 2:
        sys.exit("follower_delay.py: needs two servers or more")
    connections = [http.client.HTTPConnection(host or "127.0.0.1", int(port), timeout=10) for host, _, port in servers]
    delays = []
    for sample in range(samples):
        poster, follower = connections[sample % len(servers)], connections[(sample + 1) % len(servers)]
        device = "delay-" + uuid.uuid4().hex
        status, body = ask(poster, "PostScore.php", f"idDevice={device}&name=Delay&score=1&weapon=0&indexAvatar=0")
        if (status, body) != (200, "Done"):
            sys.exit(f"follower_delay.py: the post was answered {status} {body!r}")
        done = time.monotonic()
        deadline = done + 5
        while ask(follower, "GetMyScore.php", f"idDevice={device}")[1] == "null":
            if time.monotonic() > deadline:
                sys.exit("follower_delay.py: a post did not reach another server within 5 s")
        delays.append((time.monotonic() - done) * 1000)
    print(f"follower delay over {samples} posts: {summary(delays)}")


if __name__ == "__main__":
    main()
