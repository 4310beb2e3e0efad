#!/usr/bin/env python3
"""Runs a program as a terminal that speaks the kitty graphics protocol would.

    fake_kitty_terminal.py [--answer-delay S] [--cell WxH] [--silent] LOG PROGRAM [ARGS...]

Everything passes between this process's own terminal and the program, except
that the kitty graphics commands the program sends are taken out and appended
to LOG, their support query is answered OK, and the cell size query is
answered with WxH. The answers can be held back for S seconds, as a slow link
would. Inside tmux, tmux itself draws the text and answers the rest. With
--silent it is a terminal that answers nothing at all: the queries are taken
out and left unanswered, the device attributes query too.
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import sys
import termios
import time
import tty

APC = b"\x1b_G"
ST = b"\x1b\\"
CELL_QUERY = b"\x1b[16t"
ATTRIBUTES_QUERY = b"\x1b[c"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answer-delay", type=float, default=0.0)
    parser.add_argument("--cell", default="8x16")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("log")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    cell_w, cell_h = (int(v) for v in args.cell.split("x"))

    env = dict(os.environ)
    for name in ("TMUX", "TMUX_PANE", "STY"):
        env.pop(name, None)
    env["TERM"] = "xterm-256color"

    pid, master = pty.fork()
    if pid == 0:
        os.execvpe(args.program[0], args.program, env)

    def copy_size(*_):
        try:
            size = fcntl.ioctl(sys.stdin.fileno(), termios.TIOCGWINSZ, b"\0" * 8)
            fcntl.ioctl(master, termios.TIOCSWINSZ, size)
        except OSError:
            pass

    copy_size()
    signal.signal(signal.SIGWINCH, copy_size)
    saved = termios.tcgetattr(sys.stdin.fileno())
    tty.setraw(sys.stdin.fileno())
    log = open(args.log, "ab")
    pending = b""  # program output held back while a sequence may be cut
    answers = []  # (time, bytes)
    try:
        while True:
            now = time.monotonic()
            due = [a for a in answers if a[0] <= now]
            for a in due:
                os.write(master, a[1])
                answers.remove(a)
            wait = min((a[0] for a in answers), default=now + 1.0) - now
            try:
                ready, _, _ = select.select([sys.stdin.fileno(), master], [], [], max(wait, 0.0))
            except InterruptedError:
                continue
            if sys.stdin.fileno() in ready:
                data = os.read(sys.stdin.fileno(), 4096)
                if data:
                    os.write(master, data)
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    break
                if not data:
                    break
                pending += data
                out = b""
                while pending:
                    esc = pending.find(b"\x1b")
                    if esc < 0:
                        out += pending
                        pending = b""
                        break
                    out += pending[:esc]
                    pending = pending[esc:]
                    if pending.startswith(APC):
                        end = pending.find(ST)
                        if end < 0:
                            break  # the rest comes with the next read
                        command = pending[: end + 2]
                        pending = pending[end + 2 :]
                        log.write(command)
                        log.flush()
                        keys = command[3:].split(b";", 1)[0].split(b",")
                        if b"a=q" in keys and not args.silent:
                            ident = [k for k in keys if k.startswith(b"i=")]
                            reply = b"\x1b_G" + (ident[0] if ident else b"i=0") + b";OK" + ST
                            answers.append((time.monotonic() + args.answer_delay, reply))
                    elif pending.startswith(CELL_QUERY):
                        pending = pending[len(CELL_QUERY) :]
                        if not args.silent:
                            reply = b"\x1b[6;%d;%dt" % (cell_h, cell_w)
                            answers.append((time.monotonic() + args.answer_delay, reply))
                    elif args.silent and pending.startswith(ATTRIBUTES_QUERY):
                        pending = pending[len(ATTRIBUTES_QUERY) :]
                    elif len(pending) < len(CELL_QUERY) and any(
                        q.startswith(pending) for q in (APC, CELL_QUERY, ATTRIBUTES_QUERY)
                    ):
                        break  # may be the start of one of those
                    else:
                        out += pending[:1]
                        pending = pending[1:]
                if out:
                    os.write(sys.stdout.fileno(), out)
    finally:
        termios.tcsetattr(sys.stdin.fileno(), termios.TCSAFLUSH, saved)
        log.close()
    _, status = os.waitpid(pid, 0)
    # As a shell reports it: 128 and the signal for a program a signal ended.
    sys.exit(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status))


if __name__ == "__main__":
    main()
