#!/usr/bin/env python3
"""The test guard: it passes on what the test returned, ends whatever the test left running (also
a process in a session of its own), fails a stage that left something running, and prints the
stacks of every process of a test that nears its limit before it ends them at the limit.

    guard_test.py GUARD
"""

import os
import subprocess
import sys
import time

guard = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def sleep(n):
    """A sleep of this run's own: no other copy of this test, on the same machine at the same
    time, starts one with the same command line."""
    return f"sleep {1000 + n}.{os.getpid()}"


def running(command):
    """A process with exactly that command line, alive (not a zombie), named. (The guard's own
    command line holds the test's shell line, and with it the command: it is not the command.)"""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                line = f.read().rstrip(b"\0").replace(b"\0", b" ").decode(errors="replace")
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if line == command and state != "Z":
            return f"{pid} ({state}): {line}"
    return ""


def run(*arguments, shell):
    started = time.monotonic()
    done = subprocess.run([guard, *arguments, "--", "bash", "-c", shell],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    return done.returncode, done.stdout, time.monotonic() - started


# What the test returns, it returns; a test ended by a signal is reported so.
for shell, expected in [("exit 0", 0), ("exit 7", 7), ("kill -SEGV $$", -11)]:
    code, _, _ = run(shell=shell)
    check(code == expected, f"{shell!r} gave {code}, expected {expected}")

# Left running, in its own session too: named, ended; the test's own result stands.
first, second = sleep(1), sleep(2)
code, output, _ = run(shell=f"{first} & setsid {second} & exit 0")
check(code == 0, f"a test that left processes running returned {code}")
check(f"left running: {first}" in output and f"left running: {second}" in output,
      "the processes left running are named:\n" + output)
check(not running(first) and not running(second), "the processes left running are ended")

# A stage that leaves something running fails.
third = sleep(3)
code, output, _ = run("--stage", shell=f"({third} &); exit 0")
check(code == 3, f"a stage that left a process running returned {code}")
check(not running(third), "the stage's process left running is ended")

# Near its limit, the stacks of every process of the test; at the limit, the test ends, and
# whatever it started with it.
fourth, fifth = sleep(4), sleep(5)
code, output, seconds = run("--limit", "6", shell=f"{fourth} & {fifth}; wait")
check(code == 124, f"a test past its limit returned {code}")
check(5.5 < seconds < 60, f"a test with a limit of 6 s ended after {seconds:.1f} s")
check(output.count("==== stacks of process") >= 3, "the stacks of the shell and its two children:\n" + output)
check("#0 " in output, "the stacks hold frames:\n" + output)
check("outlived its limit of 6 s" in output, "the limit is named:\n" + output)
left = running(fourth) + running(fifth)
check(not left, "the test's processes are ended at the limit: " + left)

sys.exit(1 if failures else 0)
