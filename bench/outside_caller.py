#!/usr/bin/env python3
# An outside check on door_line_bench's screen rows: a caller of another make
# (Python's own sockets, pty and clock) times the same screen from the first
# byte it receives to the last, for door_rig, tiny_door and cat in turn, and
# prints the medians. door_line_bench runs it and sets its ratios beside its
# own; they should agree within 15 %.
# Usage: outside_caller.py tcp|pty ROUNDS SCREEN DOOR_RIG TINY_DOOR
import os
import pty
import select
import socket
import statistics
import subprocess
import sys
import termios
import time
import tty

LAST_LINE = b"END OF THE ART"


def link(kind):
    """The caller's end and the door's end of a fresh line."""
    if kind == "pty":
        caller, door = pty.openpty()
        tty.setraw(door, termios.TCSANOW)
        return caller, door, None
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    caller = socket.create_connection(listener.getsockname())
    caller.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    door, _ = listener.accept()
    listener.close()
    return caller.detach(), door.detach(), None


def read_until(fd, got, done):
    while not done(got):
        if not select.select([fd], [], [], 60)[0]:
            raise SystemExit("the player stopped sending")
        chunk = os.read(fd, 1 << 16)
        if not chunk:
            raise SystemExit("the line closed early")
        got += chunk
    return got


def time_one(kind, player, screen, rig, tiny):
    caller, door, _ = link(kind)
    size = os.path.getsize(screen)
    if player == "door":
        argv, env = [rig, "show", screen], dict(os.environ, DOOR_LINE="fd:%d" % door)
        child = subprocess.Popen(argv, env=env, pass_fds=(door,))
        done = lambda tail, count: tail.endswith(LAST_LINE + b"\0")
    else:
        argv = [tiny, "show", screen] if player == "tiny" else ["cat", screen]
        child = subprocess.Popen(argv, stdin=door, stdout=door)
        done = lambda tail, count: count >= size
    if player != "cat":
        read_until(caller, b"", lambda g: b"ready" in g)
        os.write(caller, b"g")
    # Each read takes all that has come, up to a megabyte, into memory set
    # aside beforehand, as door_line_bench's reader does: a reader slower than
    # the sender would time itself (adding to bytes, for one, copied all that
    # came before at every read, and every player came out alike).
    buffer = bytearray(size + (1 << 20))
    view = memoryview(buffer)
    count = 0
    first = None
    while not done(buffer[max(count - len(LAST_LINE) - 1, 0):count], count):
        if not select.select([caller], [], [], 60)[0]:
            raise SystemExit("the player stopped sending")
        n = os.readv(caller, [view[count:count + (1 << 20)]])
        if n == 0:
            raise SystemExit("the line closed early")
        if first is None:
            first = time.monotonic()
        count += n
    last = time.monotonic()
    os.close(caller)
    os.close(door)
    child.wait()
    return (last - first) * 1e3


def main():
    kind, rounds, screen, rig, tiny = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
    times = {"door": [], "cat": [], "tiny": []}
    for _ in range(rounds):
        for player in ("cat", "door", "tiny"):
            times[player].append(time_one(kind, player, screen, rig, tiny))
    m = {p: statistics.median(v) for p, v in times.items()}
    print("medians ms: door %.3f cat %.3f tiny %.3f" % (m["door"], m["cat"], m["tiny"]))


if __name__ == "__main__":
    main()
