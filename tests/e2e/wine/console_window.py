#!/usr/bin/env python3
"""Runs a program under wine in a console window: a pseudo-terminal, which
wine's console host serves, on standard input, standard output or both.

    console_window.py [--stdin FILE | --stdin-pipe FILE]
                      [--stdout FILE | --stdout-pipe FILE] [--timeout SECONDS]
                      TYPED OUT ERR WINE PROGRAM [ARGUMENT...]

The bytes of the file TYPED are typed ahead (before the program starts);
standard input and standard output are the terminal unless --stdin or
--stdout names a file for them, or --stdin-pipe or --stdout-pipe a file
whose bytes a pipe hands to standard input or takes from standard output;
standard error is a pipe.  What the
terminal showed goes to OUT, with the console host's cursor and title
escapes taken out, and standard error to ERR.  Exits with the program's
status, or 124 when it did not end within the time limit (it is then
killed with its whole session).  Never reads its own standard input.
"""

import argparse
import fcntl
import os
import re
import select
import signal
import sys
import termios
import time

# The console host hides and shows the cursor around its updates and sets
# the window title; none of it is the program's output.
CONSOLE_ESCAPES = re.compile(rb"\x1b\[\?25[lh]|\x1b\][^\x07]*\x07")


def raw_enough(fd):
    """Keys typed ahead stay queued, and no CR is doubled or added."""
    attributes = termios.tcgetattr(fd)
    attributes[0] &= ~(termios.ICRNL | termios.IXON)
    attributes[1] &= ~termios.OPOST
    attributes[3] &= ~(termios.ECHO | termios.ICANON | termios.IEXTEN)
    termios.tcsetattr(fd, termios.TCSANOW, attributes)


def start(command, slave, stdin, stdout, stderr_write):
    """stdin and stdout are the descriptors to hand over, None for the
    terminal."""
    pid = os.fork()
    if pid == 0:
        try:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            stdin = slave if stdin is None else stdin
            stdout = slave if stdout is None else stdout
            os.dup2(stdin, 0)
            os.dup2(stdout, 1)
            os.dup2(stderr_write, 2)
            os.closerange(3, 256)
            os.execv(command[0], command)
        finally:
            os._exit(127)
    return pid


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stdin")
    parser.add_argument("--stdin-pipe")
    parser.add_argument("--stdout")
    parser.add_argument("--stdout-pipe")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("typed")
    parser.add_argument("out")
    parser.add_argument("err")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    with open(options.typed, "rb") as typed:
        keys = typed.read()

    master, slave = os.openpty()
    raw_enough(slave)
    # Typed ahead: queued on the terminal before the program starts.
    os.write(master, keys)
    stderr_read, stderr_write = os.pipe()
    stdin = stdout = stdin_write = stdout_read = None
    if options.stdin:
        stdin = os.open(options.stdin, os.O_RDONLY)
    elif options.stdin_pipe:
        stdin, stdin_write = os.pipe()
    if options.stdout:
        stdout = os.open(options.stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    elif options.stdout_pipe:
        stdout_read, stdout = os.pipe()
    pid = start(options.command, slave, stdin, stdout, stderr_write)
    for fd in (slave, stderr_write, stdin, stdout):
        if fd is not None:
            os.close(fd)
    if stdin_write is not None:
        # Small enough for the pipe to hold at once; then its end.
        with open(options.stdin_pipe, "rb") as piped:
            os.write(stdin_write, piped.read())
        os.close(stdin_write)

    shown, errors, piped_out = bytearray(), bytearray(), bytearray()
    open_fds = {master: shown, stderr_read: errors}
    if stdout_read is not None:
        open_fds[stdout_read] = piped_out
    deadline = time.monotonic() + options.timeout
    status = None
    while True:
        if status is None:
            ended, wait_status = os.waitpid(pid, os.WNOHANG)
            if ended:
                status = os.waitstatus_to_exitcode(wait_status)
                # What is still in flight arrives within moments.
                deadline = min(deadline, time.monotonic() + 2)
        if not open_fds:
            if status is not None:
                break
            time.sleep(0.05)
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            break
        if not open_fds:
            continue
        readable, _, _ = select.select(list(open_fds), [], [], min(remaining, 0.1))
        for fd in readable:
            try:
                data = os.read(fd, 65536)
            except OSError:  # the terminal's last other end went away
                data = b""
            if data:
                open_fds[fd].extend(data)
            else:
                del open_fds[fd]
    if status is None:
        try:
            os.killpg(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        print(f"console_window: {options.command[-1]} did not end within "
              f"{options.timeout:g} s", file=sys.stderr)
        status = 124

    with open(options.out, "wb") as out:
        out.write(CONSOLE_ESCAPES.sub(b"", bytes(shown)))
    with open(options.err, "wb") as err:
        err.write(bytes(errors))
    if options.stdout_pipe:
        with open(options.stdout_pipe, "wb") as out:
            out.write(bytes(piped_out))
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
