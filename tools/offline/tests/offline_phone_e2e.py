#!/usr/bin/env python3
"""End-to-end checks of `tonmirra-offline --phone`: the mix goes through the real processor into
the phone stream on loopback, curl listens like a phone, and what arrives is compared with the mix
(made with sox). The phone panel's picture is read back with zbarimg.

usage: offline_phone_e2e.py TONMIRRA_OFFLINE CASE
"""

import math
import os
import re
import select
import stat
import struct
import subprocess
import sys
import tempfile
import time

from offline_e2e import equal, fail

URL_PATTERN = re.compile(r"^http://127\.0\.0\.1:(81(2[3-9]|3[0-9]|4[0-2]))/[a-hjkmnp-z2-9]{8}/$")
WAIT_S = 60  # bounds every wait, so a broken run fails instead of hanging
FRAME_BYTES = 6


def read_exactly(pipe, count):
    """Reads count bytes, or what came before the pipe closed."""
    data = bytearray()
    deadline = time.monotonic() + WAIT_S
    while len(data) < count:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([pipe], [], [], left)[0]:
            fail(f"only {len(data)} of {count} bytes arrived within {WAIT_S} s")
        chunk = os.read(pipe.fileno(), min(count - len(data), 1 << 16))
        if not chunk:
            break
        data += chunk
    return bytes(data)


def read_line(pipe):
    line = bytearray()
    while not line.endswith(b"\n"):
        byte = read_exactly(pipe, 1)
        if not byte:
            break
        line += byte
    return line.decode()


class Session:
    """One run of the tool with --phone; standard input stays open until finish()."""

    def __init__(self, tool, folder, *args):
        self.process = subprocess.Popen([tool, *args, "--phone"], cwd=folder,
                                        env=dict(os.environ, HOME=folder), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.url = read_line(self.process.stdout).rstrip("\n")
        if not URL_PATTERN.match(self.url):
            self.process.kill()
            fail(f"the first line is {self.url!r}, not a loopback stream address; "
                 f"stderr: {self.process.stderr.read().decode()!r}")

    def listen(self):
        return subprocess.Popen(["curl", "-sS", "-N", self.url + "stream"], stdout=subprocess.PIPE)

    def receive(self, frames):
        """Frames of the stream as one phone gets them from the moment it connects."""
        phone = self.listen()
        data = read_exactly(phone.stdout, frames * FRAME_BYTES)
        phone.kill()
        phone.wait()
        equal("bytes received", len(data), frames * FRAME_BYTES)
        return data

    def finish(self):
        """Closes standard input: the tool must stop the stream and end cleanly."""
        self.process.stdin.close()
        try:
            self.process.wait(WAIT_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the tool did not end after its standard input closed")
        # A debug build of the framework names its version there; nothing else may appear.
        stderr = [line for line in self.process.stderr.read().decode().splitlines()
                  if not line.startswith("JUCE v")]
        equal("exit code", self.process.returncode, 0)
        equal("output after the address", self.process.stdout.read().decode(), "")
        equal("stderr", stderr, [])


def make_mix(folder, name, rate, seconds, *synth):
    """A 24-bit stereo file made by sox, and its frames as raw little-endian PCM (the stream's
    own format)."""
    path = os.path.join(folder, name)
    subprocess.run(["sox", "-n", "-r", str(rate), "-c", "2", "-b", "24", path, "synth",
                    str(seconds), *synth], check=True)
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "24", "-L", "-"],
                         check=True, capture_output=True).stdout
    return path, raw


def to_floats(data, channel):
    count = len(data) // FRAME_BYTES
    values = []
    for i in range(count):
        at = i * FRAME_BYTES + 3 * channel
        values.append(int.from_bytes(data[at:at + 3], "little", signed=True) / 8388608.0)
    return values


def sine_fit(values, hz, rate):
    """Amplitude of the best-fitting sine at hz, and the RMS of what it leaves."""
    w = 2.0 * math.pi * hz / rate
    c = [math.cos(w * i) for i in range(len(values))]
    s = [math.sin(w * i) for i in range(len(values))]
    a = 2.0 * sum(v * x for v, x in zip(values, c)) / len(values)
    b = 2.0 * sum(v * x for v, x in zip(values, s)) / len(values)
    residual = [v - a * x - b * y for v, x, y in zip(values, c, s)]
    return math.hypot(a, b), math.sqrt(sum(r * r for r in residual) / len(residual))


def case_exact(tool, folder):
    # Noise, different on each side: the received bytes can only line up with the mix one way.
    mix, raw = make_mix(folder, "mix.wav", 48000, 1.5, "whitenoise", "pinknoise", "vol", "0.5")
    session = Session(tool, folder, "--mix", mix)

    page = subprocess.run(["curl", "-sS", "--max-time", str(WAIT_S), session.url],
                          capture_output=True, text=True)
    if "<title>Tonmirra Phone Test</title>" not in page.stdout:
        fail(f"the address does not serve the player page: {page.stdout[:200]!r} {page.stderr!r}")

    # 2.5 s: longer than the mix, so the loop's seam is in it too. At 48 kHz nothing is
    # resampled, and the processor at its defaults passes the mix untouched: the phone gets the
    # mix's own 24-bit samples, looped, without a gap, from a frame boundary on.
    data = session.receive(120000)
    doubled = raw + raw
    start = doubled.find(data[:600])
    if start < 0 or start % FRAME_BYTES != 0:
        fail(f"the stream's first frames are not frames of the mix (found at byte {start})")
    looped = raw * (len(data) // len(raw) + 2)
    if looped[start:start + len(data)] != data:
        first = next(i for i in range(len(data)) if data[i] != looped[start + i])
        fail(f"the stream leaves the looped mix at frame {first // FRAME_BYTES}")

    # A phone still listening when the input closes sees its stream end.
    phone = session.listen()
    read_exactly(phone.stdout, 4800 * FRAME_BYTES)
    session.finish()
    read_exactly(phone.stdout, 1 << 30)  # returns at the stream's end; fails if it never comes
    equal("curl's exit code at the stream's end", phone.wait(WAIT_S), 0)


def case_resampled(tool, folder):
    # 44.1 and 96 kHz (with the anti-alias filter): resampled to 48 kHz on the way. Both tones
    # fit the 2 s loop a whole number of times.
    for rate in [44100, 96000]:
        mix, _ = make_mix(folder, "mix.wav", rate, 2, "sine", "1000", "sine", "1500", "vol", "0.5")
        session = Session(tool, folder, "--mix", mix, "--block", str(rate // 100))
        data = session.receive(4800 + 48000)[4800 * FRAME_BYTES:]
        session.finish()

        for channel, hz in [(0, 1000.0), (1, 1500.0)]:
            amplitude, residual = sine_fit(to_floats(data, channel), hz, 48000.0)
            # The windowed-sinc interpolator's own gain is about -0.09 dB, and the filter's
            # passband may ripple by 0.05 dB.
            if abs(20 * math.log10(amplitude / 0.5)) > 0.15:
                fail(f"{rate} Hz, channel {channel}: the {hz:.0f} Hz tone has amplitude "
                     f"{amplitude}, expected 0.5 within 0.15 dB")
            # Anything else (a gap, a wrong rate, a click at the loop's seam) leaves a residual.
            if residual > 0.5 * 10 ** (-90 / 20):
                fail(f"{rate} Hz, channel {channel}: {20 * math.log10(residual / 0.5):.1f} dB "
                     f"of something other than the {hz:.0f} Hz tone")


def case_panel(tool, folder):
    mix, _ = make_mix(folder, "mix.wav", 48000, 1, "sine", "440", "vol", "0.3")
    picture = os.path.join(folder, "panel.png")
    with open(picture, "w") as f:
        f.write("an older picture, replaced whole")
    session = Session(tool, folder, "--mix", mix, "--panel", "panel.png")
    session.receive(4800)  # the stream the panel shows runs
    session.finish()

    with open(picture, "rb") as f:
        header = f.read(24)
    equal("PNG signature", header[:8], b"\x89PNG\r\n\x1a\n")
    equal("panel size at scale 1", struct.unpack(">II", header[16:24]), (300, 452))

    zbar = subprocess.run(["zbarimg", "--raw", "-q", "--nodbus", picture], capture_output=True,
                          text=True)
    equal("zbarimg's exit code", zbar.returncode, 0)
    equal("the code's text", zbar.stdout.rstrip("\n"), session.url)


def case_errors(tool, folder):
    mix, _ = make_mix(folder, "mix.wav", 48000, 1, "sine", "440", "vol", "0.3")
    # The panel replaces only a regular file or makes a new one: never a pipe, a folder or a device.
    os.mkfifo(os.path.join(folder, "fifo.png"))
    os.mkdir(os.path.join(folder, "folder.png"))
    os.symlink(os.path.join(folder, "fifo.png"), os.path.join(folder, "link.png"))
    cases = [
        *[(["--mix", mix, "--phone", "--panel", name], 1, "--panel writes a regular file or a new one", False)
          for name in ["fifo.png", "folder.png", "link.png"]],
        (["--mix", mix, "--panel", "p.png", "--json"], 2, "--panel needs --phone", False),
        (["--mix", mix, "--phone", "--json"], 2, "--phone", False),
        (["--mix", mix, "--phone", "--panel"], 2, "--panel needs a value", False),
        (["--mix", "missing.wav", "--phone"], 1, "missing.wav", False),
        (["--mix", mix, "--phone", "--rate", "500000"], 1, "384000", False),
        # The stream is up (its address is out) before the picture turns out not to be writable.
        (["--mix", mix, "--phone", "--panel", "no-such-folder/p.png"], 1, "p.png", True),
    ]
    for args, code, mentioned, addressFirst in cases:
        result = subprocess.run([tool, *args], cwd=folder, env=dict(os.environ, HOME=folder),
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=WAIT_S)
        equal(f"exit code of {args}", result.returncode, code)
        if addressFirst != bool(URL_PATTERN.match(result.stdout.rstrip("\n"))):
            fail(f"stdout of {args}: {result.stdout!r}")
        if mentioned not in result.stderr or "tonmirra-offline:" not in result.stderr:
            fail(f"the message for {args} does not name {mentioned}: {result.stderr!r}")

    if not (stat.S_ISFIFO(os.lstat(os.path.join(folder, "fifo.png")).st_mode)
            and os.path.isdir(os.path.join(folder, "folder.png"))
            and os.path.islink(os.path.join(folder, "link.png"))):
        fail("a refused --panel path was replaced")

    # Standard input closed from the start: the address, then a clean end.
    result = subprocess.run([tool, "--mix", mix, "--phone"], cwd=folder,
                            env=dict(os.environ, HOME=folder), stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=WAIT_S)
    equal("exit code with no input", result.returncode, 0)
    if not URL_PATTERN.match(result.stdout.rstrip("\n")) or result.stdout.count("\n") != 1:
        fail(f"the output with no input is {result.stdout!r}")


def main():
    tool, case = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        globals()["case_" + case](tool, folder)
    print("ok: phone " + case)


if __name__ == "__main__":
    main()
