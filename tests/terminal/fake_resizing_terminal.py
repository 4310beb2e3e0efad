#!/usr/bin/env python3
"""Runs a program in a terminal of 80 x 24 that honours xterm's request to
resize its window ("ESC [ 8 ; rows ; columns t"), as xterm does.

    fake_resizing_terminal.py [--ignore] PROGRAM [ARGS...]

Each request is written to standard output as "resize ROWSxCOLUMNS" and, unless
--ignore, carried out. Once the program shows its start menu, the script
quits it with Escape and y and prints "size ROWSxCOLUMNS" at the start menu
and "exit STATUS" at the end; "timeout" when the program does not get there.
"""
import fcntl
import os
import pty
import re
import select
import struct
import sys
import termios
import time

REQUEST = re.compile(rb"\x1b\[8;(\d+);(\d+)t")


def set_size(fd, rows, cols):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


def get_size(fd):
    rows, cols, _, _ = struct.unpack("HHHH", fcntl.ioctl(fd, termios.TIOCGWINSZ, b"\0" * 8))
    return rows, cols


def main():
    args = sys.argv[1:]
    ignore = bool(args) and args[0] == "--ignore"
    if ignore:
        args = args[1:]
    env = dict(os.environ)
    for name in ("TMUX", "TMUX_PANE", "STY"):
        env.pop(name, None)
    env["TERM"] = "xterm-256color"
    pid, master = pty.fork()
    if pid == 0:
        set_size(sys.stdin.fileno(), 24, 80)
        os.execvpe(args[0], args, env)
    set_size(master, 24, 80)
    seen = b""
    step = "menu"
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if master in ready:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            seen += data
            for m in REQUEST.finditer(data):
                rows, cols = int(m.group(1)), int(m.group(2))
                print(f"resize {rows}x{cols}", flush=True)
                if not ignore:
                    set_size(master, rows, cols)  # the program gets its SIGWINCH
        if step == "menu" and (b"Program Options" in seen or b"this one is" in seen):
            rows, cols = get_size(master)
            print(f"size {rows}x{cols}", flush=True)
            if b"this one is" in seen and b"Program Options" not in seen:
                os.write(master, b"\x1b")
                step = "end"
            else:
                time.sleep(0.2)
                os.write(master, b"\x1b")
                step = "question"
            seen = b""
        elif step == "question" and b"Are you sure" in seen:
            os.write(master, b"y")
            step = "end"
    else:
        print("timeout", flush=True)
        os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    print(f"exit {os.waitstatus_to_exitcode(status)}", flush=True)


main()
