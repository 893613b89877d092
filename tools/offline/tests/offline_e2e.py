#!/usr/bin/env python3
"""End-to-end checks of tonmirra-offline: test signals made with sox go through the real
processor, and the printed snapshot is checked field by field.

usage: offline_e2e.py TONMIRRA_OFFLINE CASE
"""

import json
import math
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

SIDECHAIN_HINT = ("No reference signal. Route your reference track to the sidechain input, "
                  "or drop an audio file here")


class Run:
    def __init__(self, tool, folder):
        self.tool = tool
        self.folder = folder
        self.env = dict(os.environ, HOME=folder)

    def sine(self, name, seconds, hz, amplitude, rate=48000, channels=2):
        path = os.path.join(self.folder, name)
        subprocess.run(["sox", "-n", "-r", str(rate), "-c", str(channels), "-b", "24", path,
                        "synth", str(seconds), "sine", str(hz), "vol", str(amplitude)], check=True)
        return path

    def call(self, *args):
        # Bounded, so a run that hangs on its input fails instead of blocking the test for ever.
        return subprocess.run([self.tool, *args], capture_output=True, text=True, env=self.env,
                              cwd=self.folder, timeout=120)

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def snapshot(self, *args):
        result = self.call(*args, "--json")
        if result.returncode != 0:
            fail(f"exit {result.returncode}: {result.stderr}")
        return json.loads(result.stdout)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def near(name, value, expected, tolerance):
    if value is None or abs(value - expected) > tolerance:
        fail(f"{name} is {value}, expected {expected} +- {tolerance}")


def equal(name, value, expected):
    if value != expected:
        fail(f"{name} is {value!r}, expected {expected!r}")


def near_octave(name, value, expected):
    """Within 1/12 octave: every band that holds the tone's bin may come out on top."""
    if value is None or abs(math.log2(value / expected)) > 1.0 / 12.0:
        fail(f"{name} is {value}, expected {expected} within 1/12 octave")


def loudest_frequency(snapshot, curve):
    values = snapshot[curve]
    return snapshot["frequencyHz"][values.index(max(values))]


def amplitude_db(amplitude):
    return 20.0 * math.log10(amplitude)


def check_shape(s):
    names = ["frequencyHz", "mixDb", "referenceDb", "differenceDb", "mixFineDb", "referenceFineDb"]
    for name in names:
        equal(f"length of {name}", len(s[name]), 320)
    near("first grid frequency", s["frequencyHz"][0], 20.0, 1e-3)
    near("last grid frequency", s["frequencyHz"][319], 20000.0, 0.05)
    for name in ["hasMix", "hasReference", "hasDifference", "referenceIntegrated", "mixIntegrated",
                 "outputIntegrated", "matchGainDb", "matchOn", "holdOn", "referenceIsFile",
                 "mixStereoNow", "mixStereoAverage", "referenceStereoNow", "referenceStereoAverage",
                 "soloBits", "listenMode", "focusRegion", "mixReading", "referenceReading", "status",
                 "serial"]:
        if name not in s:
            fail(f"member {name} is missing")


def case_basic(run):
    mix = run.sine("mix.wav", 3, 1000, 0.5)
    s = run.snapshot("--mix", mix)
    check_shape(s)
    equal("hasMix", s["hasMix"], True)
    equal("hasReference", s["hasReference"], False)
    equal("hasDifference", s["hasDifference"], False)
    equal("status", s["status"], SIDECHAIN_HINT)
    near("mixIntegrated", s["mixIntegrated"], amplitude_db(0.5), 0.1)
    near("mix true peak", s["mixReading"]["truePeakDb"], amplitude_db(0.5), 0.1)
    near_octave("loudest mix frequency", loudest_frequency(s, "mixDb"), 1000.0)
    equal("matchGainDb", s["matchGainDb"], 0.0)
    equal("mix correlation", s["mixStereoAverage"]["correlation"], 1.0)
    if s["serial"] < 50:
        fail(f"serial {s['serial']}: a snapshot per spectrum frame expected (about 60 in 3 s)")


def case_sidechain(run):
    mix = run.sine("mix.wav", 3, 1000, 0.5)
    reference = run.sine("ref.wav", 2, 1000, 0.25, channels=1)
    s = run.snapshot("--mix", mix, "--sidechain", reference, "--block", "333", "--set", "speed=0")
    equal("hasReference", s["hasReference"], True)
    equal("hasDifference", s["hasDifference"], True)
    equal("status", s["status"], "")
    near("referenceIntegrated", s["referenceIntegrated"], amplitude_db(0.25), 0.1)
    near("matchGainDb", s["matchGainDb"], amplitude_db(0.25) - amplitude_db(0.5), 0.1)
    # Match off: the mix curves are shown at the reference's loudness, so the same tone leaves
    # almost no difference at its frequency (Fast forgets the frames before the loudness was known).
    point = min(range(320), key=lambda i: abs(s["frequencyHz"][i] - 1000.0))
    near("difference at 1 kHz", s["differenceDb"][point], 0.0, 1.0)
    equal("reference correlation (mono file)", s["referenceStereoAverage"]["correlation"], 1.0)


def case_match(run):
    mix = run.sine("mix.wav", 4, 1000, 0.5)
    reference = run.sine("ref.wav", 1, 1000, 0.125)
    s = run.snapshot("--mix", mix, "--sidechain", reference, "--set", "match=1")
    equal("matchOn", s["matchOn"], True)
    near("matchGainDb", s["matchGainDb"], amplitude_db(0.125) - amplitude_db(0.5), 0.2)
    if not s["outputIntegrated"] < s["mixIntegrated"] - 6.0:
        fail(f"the output ({s['outputIntegrated']}) was not brought down toward the reference "
             f"(mix {s['mixIntegrated']})")
    near("output momentary", s["mixReading"]["momentary"], amplitude_db(0.5), 0.1)


def case_hold(run):
    mix = run.sine("mix.wav", 2, 1000, 0.5)
    s = run.snapshot("--mix", mix, "--set", "hold=1", "--set", "speed=3")
    equal("holdOn", s["holdOn"], True)
    equal("status", s["status"], "")
    equal("hasMix", s["hasMix"], False)
    near("mixIntegrated", s["mixIntegrated"], amplitude_db(0.5), 0.1)


def case_meters(run):
    # Mix: 1 kHz at 0.5 in the left channel only. Reference: 1 kHz at 0.25 with its right channel
    # inverted. 5 s in blocks of 480 end on a spectrum frame, so the last step publishes itself.
    tone = run.sine("tone.wav", 5, 1000, 0.5, channels=1)
    quiet = run.sine("quiet.wav", 5, 1000, 0.25, channels=1)
    mix = os.path.join(run.folder, "mix.wav")
    reference = os.path.join(run.folder, "ref.wav")
    subprocess.run(["sox", tone, mix, "remix", "1", "0"], check=True)
    subprocess.run(["sox", quiet, reference, "remix", "1", "1v-1"], check=True)

    s = run.snapshot("--mix", mix, "--sidechain", reference, "--block", "480")
    m, r = s["mixReading"], s["referenceReading"]
    expected = [
        ("mixIntegrated", s["mixIntegrated"], -9.03),
        ("outputIntegrated", s["outputIntegrated"], -9.03),
        ("referenceIntegrated", s["referenceIntegrated"], -12.04),
        ("matchGainDb", s["matchGainDb"], -3.01),
        ("mix momentary", m["momentary"], -9.03),
        ("mix short-term", m["shortTerm"], -9.03),
        ("mix integrated", m["integrated"], -9.03),
        ("mix range", m["range"], 0.0),
        ("mix true peak", m["truePeakDb"], -6.02),
        ("mix sample peak", m["samplePeakDb"], -6.02),
        ("mix highest RMS", m["maxRmsDb"], -12.04),
        ("reference momentary", r["momentary"], -12.04),
        ("reference integrated", r["integrated"], -12.04),
        ("reference range", r["range"], 0.0),
        ("reference true peak", r["truePeakDb"], -12.04),
        ("reference sample peak", r["samplePeakDb"], -12.04),
        ("reference highest RMS", r["maxRmsDb"], -15.05),
        ("mix correlation", s["mixStereoAverage"]["correlation"], 0.0),
        ("mix balance", s["mixStereoNow"]["balance"], -1.0),
        ("mix side share", s["mixStereoAverage"]["sideShare"], 0.5),
        ("reference correlation", s["referenceStereoAverage"]["correlation"], -1.0),
        ("reference side share", s["referenceStereoNow"]["sideShare"], 1.0),
        ("reference side to mid", s["referenceStereoAverage"]["sideToMidDb"], 30.0),
    ]
    for name, value, target in expected:
        near(name, value, target, 0.05)
    equal("mix reading valid", m["valid"], True)
    equal("reference reading valid", r["valid"], True)


def case_resample(run):
    mix = run.sine("mix.wav", 3, 1000, 0.5, rate=48000)
    for rate in ["44100", "96000"]:
        s = run.snapshot("--mix", mix, "--rate", rate, "--block", "1024")
        near(f"mixIntegrated at {rate}", s["mixIntegrated"], amplitude_db(0.5), 0.1)
        near_octave(f"loudest mix frequency at {rate}", loudest_frequency(s, "mixDb"), 1000.0)


def case_determinism(run):
    mix = run.sine("mix.wav", 2, 440, 0.3)
    reference = run.sine("ref.wav", 1, 2000, 0.2)
    first = run.call("--mix", mix, "--sidechain", reference, "--json")
    second = run.call("--mix", mix, "--sidechain", reference, "--json")
    equal("exit code", first.returncode, 0)
    equal("second run's output", second.stdout, first.stdout)


def case_errors(run):
    mix = run.sine("mix.wav", 1, 1000, 0.5)
    text = os.path.join(run.folder, "notes.wav")
    with open(text, "w") as f:
        f.write("this is not audio\n")

    cases = [
        (["--mix", "missing.wav", "--json"], 1, "missing.wav"),
        (["--mix", text, "--json"], 1, "notes.wav"),
        (["--mix", mix, "--sidechain", text, "--json"], 1, "notes.wav"),
        (["--mix", mix, "--set", "nosuch=1", "--json"], 1, "nosuch"),
        (["--mix", mix, "--set", "match", "--json"], 2, "--set"),
        *[(["--mix", mix, "--set", "match=" + value, "--json"], 2, "--set")
          for value in ["3-", "..3", "--1", "1e", "inf", "-inf", "nan", "1e999", "0x1", ""]],
        (["--mix", mix, "--rate", "0", "--json"], 2, "--rate"),
        (["--mix", mix, "--block", "-4", "--json"], 2, "--block"),
        (["--mix", mix], 2, "--json"),
        (["--json"], 2, "--mix"),
        (["--mix"], 2, "--mix"),
        (["--frobnicate", "--json"], 2, "--frobnicate"),
    ]
    for args, code, mentioned in cases:
        result = run.call(*args)
        equal(f"exit code of {args}", result.returncode, code)
        equal(f"stdout of {args}", result.stdout, "")
        if mentioned not in result.stderr or "tonmirra-offline:" not in result.stderr:
            fail(f"the message for {args} does not name {mentioned}: {result.stderr!r}")


def wav_bytes(channels, rate, bits, frames_bytes, claimed_data=None, chunks=b""):
    """A PCM WAV file: its format, optional chunks before the audio, and the audio bytes; the
    data chunk may claim another size than it holds."""
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * bits // 8, channels * bits // 8,
                      bits)
    size = len(frames_bytes) if claimed_data is None else claimed_data
    body = (b"WAVEfmt " + struct.pack("<I", 16) + fmt + chunks + b"data" + struct.pack("<I", size)
            + frames_bytes)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def reshape_flac(flac, rate, total, padding, keep):
    """A FLAC stream with STREAMINFO's rate and total samples rewritten, a PADDING block of
    padding bytes after it and only the first keep fraction of the frames."""
    packed = struct.unpack(">Q", flac[18:26])[0]
    packed = (packed & ~(0xFFFFF << 44)) | (rate << 44)
    packed = (packed & ~0xFFFFFFFFF) | total
    last = flac[4] & 0x80
    head = flac[:4] + bytes([flac[4] & 0x7F]) + flac[5:18] + struct.pack(">Q", packed) + flac[26:42]
    block = bytes([last | 1]) + padding.to_bytes(3, "big") + bytes(padding)
    frames = flac[42:]
    return head + block + frames[:int(len(frames) * keep)]


def case_files(run):
    """Every file the driver reads passes the reference loader's checks: each of these ends at
    once with exit 1 and a reason, as the mix and as the side-chain."""
    mix = run.sine("mix.wav", 1, 1000, 0.5)
    tone = run.sine("tone.flac", 2, 1000, 0.5)
    with open(tone, "rb") as f:
        flac = f.read()
    noise = bytes((i * 37) & 0xFF for i in range(96000))
    os.mkfifo(os.path.join(run.folder, "pipe.wav"))
    aiff_body = (b"AIFFCOMM" + struct.pack(">IhIh", 18, 32767, 10, 16) + bytes.fromhex("400EBB80000000000000")
                 + b"SSND" + struct.pack(">III", 8 + 10 * 65534, 0, 0) + bytes(4000))
    subprocess.run(["sox", "-n", "-r", "8000", "-c", "1", "-b", "8", os.path.join(run.folder, "long.wav"),
                    "synth", "1500", "sine", "440"], check=True)

    files = [
        (run.write("padded.flac", reshape_flac(flac, 655350, 786420000, 3100000, 0.5)), "it is damaged"),
        ("pipe.wav", "not a regular file"),
        (run.write("wide.aiff", b"FORM" + struct.pack(">I", len(aiff_body)) + aiff_body), "it holds no audio"),
        (run.write("slow.wav", wav_bytes(2, 1, 16, noise[:4000])), "sample rate of 1 Hz is outside 8000 to 768000 Hz"),
        ("long.wav", "longer than 20 minutes"),
    ]
    for name, reason in files:
        for args in (["--mix", name], ["--mix", mix, "--sidechain", name]):
            result = run.call(*args, "--rate", "768000", "--json")
            equal(f"exit code of {args}", result.returncode, 1)
            equal(f"stdout of {args}", result.stdout, "")
            if os.path.basename(name) not in result.stderr or reason not in result.stderr:
                fail(f"the message for {args} does not name the file and \"{reason}\": {result.stderr!r}")

    # Headers that promise more than the file holds read what it holds.
    s = run.snapshot("--mix", run.write("huge.wav", wav_bytes(2, 48000, 16, noise, 0xFFFFFFF0)))
    equal("hasMix of huge.wav", s["hasMix"], True)
    s = run.snapshot("--mix", run.write("half.flac", reshape_flac(flac, 48000, 192000, 0, 1.0)))
    near("mixIntegrated of half.flac", s["mixIntegrated"], amplitude_db(0.5), 0.1)

    # Metadata that the framework's readers would parse at length or recursively is not read:
    # 50,000 levels of XML in an iXML chunk leave the mix measuring as its tone.
    pcm = subprocess.run(["sox", mix, "-t", "raw", "-"], check=True, capture_output=True).stdout
    nested = b"<a>" * 50000
    deep = run.write("deep.wav", wav_bytes(2, 48000, 24, pcm, None, b"iXML" + struct.pack("<I", len(nested)) + nested))
    s = run.snapshot("--mix", deep)
    near("mixIntegrated of the file with nested XML", s["mixIntegrated"], amplitude_db(0.5), 0.1)


def case_private(run):
    """A run, the window's picture included, reaches no network and writes none of the user's
    settings: a proxy on loopback, which every web request of the process would go through,
    sees no connection, and the settings folder under HOME is never made."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    listener.settimeout(0.2)
    connections = []
    done = threading.Event()

    def accept():
        while not done.is_set():
            try:
                connection, _ = listener.accept()
            except socket.timeout:
                continue
            connections.append(connection.recv(200))
            connection.close()

    watcher = threading.Thread(target=accept)
    watcher.start()
    proxy = f"http://127.0.0.1:{listener.getsockname()[1]}"
    for name in ["http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"]:
        run.env[name] = proxy
    for name in ["NO_PROXY", "no_proxy"]:
        run.env.pop(name, None)

    mix = run.sine("mix.wav", 1, 1000, 0.5)
    try:
        for args in (["--json"], ["--editor", os.path.join(run.folder, "window.png")]):
            result = run.call("--mix", mix, *args)
            equal(f"exit code of {args}", result.returncode, 0)
        time.sleep(0.5)
    finally:
        done.set()
        watcher.join()
        listener.close()

    equal("connections through the proxy", connections, [])
    written = [os.path.join(root, f) for root, _, files in os.walk(run.folder) for f in files
               if "Valdoren Audio" in root]
    equal("settings files written", written, [])


def run_case(cases):
    """Runs the case named on the command line (after the tool) from a script's globals, with a
    runner for the tool in a fresh temporary folder."""
    tool, case = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        cases["case_" + case](Run(tool, folder))
    print("ok: " + case)


if __name__ == "__main__":
    run_case(globals())
