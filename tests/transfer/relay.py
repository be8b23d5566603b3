#!/usr/bin/env python3
"""A serial line between two programs, for the transfer tests and the benchmark: two
pseudo-terminal pairs whose masters this relay joins, corrupting, dropping and delaying bytes
on demand, and holding each direction to a byte rate. The slaves' names are linked at the two
given paths; the relay runs until it is killed."""
import argparse
import os
import pty
import random
import select
import time
import tty

parser = argparse.ArgumentParser()
parser.add_argument("link_a")
parser.add_argument("link_b")
parser.add_argument("--corrupt", type=int, default=0, help="one byte in N is changed (0: none)")
parser.add_argument("--drop", type=int, default=0, help="one byte in N is lost (0: none)")
parser.add_argument("--delay-ms", type=float, default=0, help="each chunk waits up to this long")
parser.add_argument("--rate", type=float, default=0, help="bytes per second each way (0: as fast as they come)")
parser.add_argument("--cut-after", type=int, default=0, help="stop carrying bytes after N of them (0: never)")
parser.add_argument("--seed", type=int, default=1)
args = parser.parse_args()
rng = random.Random(args.seed)

ends = []
for link in (args.link_a, args.link_b):
    master, slave = pty.openpty()
    tty.setraw(slave)   # the program on the slave sets its own modes; the slave stays open here,
    tty.setraw(master)  # as a master whose slave is closed reads EIO
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(os.ttyname(slave), link)
    ends.append({"master": master, "slave": slave, "queue": [], "free": 0.0})

carried = 0


def damage(data):
    global carried
    out = bytearray()
    for byte in data:
        carried += 1
        if args.cut_after and carried > args.cut_after:
            continue
        if args.drop and rng.randrange(args.drop) == 0:
            continue
        if args.corrupt and rng.randrange(args.corrupt) == 0:
            byte ^= 1 << rng.randrange(8)
        out.append(byte)
    return bytes(out)


while True:
    now = time.monotonic()
    due = [e["queue"][0][0] for e in ends if e["queue"]]
    wait = max(0.0, min(due) - now) if due else None
    readable, _, _ = select.select([e["master"] for e in ends], [], [], wait)
    now = time.monotonic()
    for i, end in enumerate(ends):
        if end["master"] in readable:
            try:
                data = os.read(end["master"], 4096)
            except OSError:
                data = b""
            data = damage(data)
            other = ends[1 - i]
            start = max(now + rng.uniform(0, args.delay_ms) / 1000.0, other["free"])
            if args.rate:
                # Byte by byte at the line's pace, after the bytes already on their way.
                for k, byte in enumerate(data):
                    other["queue"].append((start + (k + 1) / args.rate, bytes([byte])))
                other["free"] = start + len(data) / args.rate
            elif data:
                other["queue"].append((start, data))
                other["free"] = start
    for end in ends:
        ready = bytearray()
        while end["queue"] and end["queue"][0][0] <= now:
            ready += end["queue"].pop(0)[1]
        if ready:
            os.write(end["master"], bytes(ready))
