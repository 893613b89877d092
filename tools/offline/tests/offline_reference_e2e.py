#!/usr/bin/env python3
"""End-to-end checks of `tonmirra-offline --reference FILE`: real files (sox, ffmpeg) are loaded
as the reference file the way a drop loads them, and the processor's referenceAnalysis and
referenceMessage in the JSON are checked, together with the snapshot that the loaded reference
feeds.

usage: offline_reference_e2e.py TONMIRRA_OFFLINE CASE
"""

import json
import math
import os
import subprocess

from offline_e2e import amplitude_db, equal, fail, near, near_octave, run_case

CURVE_DATA_MEMBERS = ["valid", "name", "sampleRate", "lengthSeconds", "integrated", "curve12",
                      "curve6", "curve24", "stereo", "range", "truePeakDb", "sectionStart",
                      "sectionEnd"]


def check_analysis_shape(analysis):
    equal("referenceAnalysis members", sorted(analysis), sorted(CURVE_DATA_MEMBERS))
    for name in ["curve12", "curve6", "curve24"]:
        equal(f"length of {name}", len(analysis[name]), 320)


def loudest_point(s, curve):
    """Grid frequency of the strongest band of a reference curve (linear band powers)."""
    values = s["referenceAnalysis"][curve]
    return s["frequencyHz"][values.index(max(values))]


def case_loads(run):
    mix = run.sine("mix.wav", 3, 440, 0.5)
    run.sine("ref.wav", 3, 1000, 0.25, rate=44100, channels=1)

    # A path relative to the working folder, as a user would type it.
    s = run.snapshot("--mix", mix, "--reference", "ref.wav")
    a = s["referenceAnalysis"]
    check_analysis_shape(a)
    equal("referenceMessage", s["referenceMessage"], "")
    equal("valid", a["valid"], True)
    equal("name", a["name"], "ref")
    equal("sampleRate", a["sampleRate"], 44100)
    near("lengthSeconds", a["lengthSeconds"], 3.0, 1e-9)
    # A mono file counts as two identical channels.
    near("integrated", a["integrated"], amplitude_db(0.25), 0.1)
    near("truePeakDb", a["truePeakDb"], amplitude_db(0.25), 0.1)
    equal("range (one short-term value only)", a["range"], -1)
    equal("stereo.valid", a["stereo"]["valid"], True)
    equal("stereo.correlation", a["stereo"]["correlation"], 1.0)
    equal("sectionStart", a["sectionStart"], 0)
    equal("sectionEnd", a["sectionEnd"], 0)
    # Each band spreads the tone over its own width (half-widths 1/12, 1/6 and 1/24 octave).
    for curve, width in [("curve12", 1 / 12), ("curve6", 1 / 6), ("curve24", 1 / 24)]:
        near(f"octaves from 1 kHz to the loudest band of {curve}",
             math.log2(loudest_point(s, curve) / 1000.0), 0.0, width)

    # The file, not the silent side-chain, is the reference the snapshot shows.
    equal("hasReference", s["hasReference"], True)
    equal("referenceIsFile", s["referenceIsFile"], True)
    equal("status", s["status"], "")
    near("referenceIntegrated", s["referenceIntegrated"], amplitude_db(0.25), 0.1)
    points = s["referenceDb"]
    near_octave("loudest reference frequency", s["frequencyHz"][points.index(max(points))], 1000.0)

    # Loading waits for the loader, so runs are deterministic; without the option the members
    # are not there.
    equal("second run", run.call("--mix", mix, "--reference", "ref.wav", "--json").stdout,
          run.call("--mix", mix, "--reference", "ref.wav", "--json").stdout)
    plain = run.snapshot("--mix", mix)
    for name in ["referenceAnalysis", "referenceMessage"]:
        if name in plain:
            fail(f"{name} is in the JSON of a run without --reference")


def case_formats(run):
    mix = run.sine("mix.wav", 2, 440, 0.5)
    wav = run.sine("tone.wav", 4, 1000, 0.5, rate=48000, channels=2)
    files = {
        "tone.flac": ["sox", wav, os.path.join(run.folder, "tone.flac")],
        "tone.aiff": ["sox", wav, os.path.join(run.folder, "tone.aiff")],
        "tone.ogg": ["sox", wav, "-C", "8", os.path.join(run.folder, "tone.ogg")],
        "tone.mp3": ["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav, "-codec:a",
                     "libmp3lame", "-b:a", "256k", os.path.join(run.folder, "tone.mp3")],
    }
    for name, command in files.items():
        subprocess.run(command, check=True)
    for name in ["tone.wav", *files]:
        s = run.snapshot("--mix", mix, "--reference", name)
        equal(f"referenceMessage of {name}", s["referenceMessage"], "")
        equal(f"valid of {name}", s["referenceAnalysis"]["valid"], True)
        equal(f"sampleRate of {name}", s["referenceAnalysis"]["sampleRate"], 48000)
        near(f"integrated of {name}", s["referenceAnalysis"]["integrated"], amplitude_db(0.5), 0.2)
        near(f"lengthSeconds of {name}", s["referenceAnalysis"]["lengthSeconds"], 4.0, 0.1)


def case_errors(run):
    mix = run.sine("mix.wav", 2, 1000, 0.5)
    with open(os.path.join(run.folder, "notes.wav"), "w") as f:
        f.write("this is not audio\n")
    subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", os.path.join(run.folder, "quiet.wav"),
                    "trim", "0", "2"], check=True)
    run.sine("short.wav", "8191s", 1000, 0.5, rate=8000)  # one sample short of a spectrum frame
    os.mkdir(os.path.join(run.folder, "folder.flac"))

    # A file that fails to load is the system's answer: exit 0, the text, no reference.
    cases = [
        ("missing.wav", "missing.wav wasn't found."),
        ("notes.wav", "Couldn't read notes.wav. Try WAV, AIFF, FLAC or MP3."),
        ("folder.flac", "Couldn't read folder.flac. Try WAV, AIFF, FLAC or MP3."),
        ("quiet.wav", "quiet.wav is silent or too short to analyse."),
        ("short.wav", "short.wav is silent or too short to analyse."),
    ]
    for name, message in cases:
        result = run.call("--mix", mix, "--reference", name, "--json")
        equal(f"exit code with {name}", result.returncode, 0)
        s = json.loads(result.stdout)
        check_analysis_shape(s["referenceAnalysis"])
        equal(f"referenceMessage with {name}", s["referenceMessage"], message)
        equal(f"valid with {name}", s["referenceAnalysis"]["valid"], False)
        equal(f"integrated with {name}", s["referenceAnalysis"]["integrated"], -999)
        equal(f"hasReference with {name}", s["hasReference"], False)
        equal(f"referenceIsFile with {name}", s["referenceIsFile"], False)
        near(f"mixIntegrated with {name}", s["mixIntegrated"], amplitude_db(0.5), 0.1)

    # The option itself needs its file.
    result = run.call("--mix", mix, "--json", "--reference")
    equal("exit code of a bare --reference", result.returncode, 2)
    if "--reference" not in result.stderr:
        fail(f"the message for a bare --reference does not name it: {result.stderr!r}")


RATES = [22050, 32000, 44100, 48000, 88200, 96000, 192000]


def whole_bins(hz, rate, octave_fraction):
    """FFT bins (of 8192 points) inside a band of half-width 1/octave_fraction octave."""
    width, ratio = rate / 8192.0, 2.0 ** (1.0 / octave_fraction)
    return math.floor(hz * ratio / width) - math.ceil(hz / ratio / width) + 1


def case_rates(run):
    """The same song at every rate reads the same: as a reference file against itself as the mix
    at 48 kHz, and as the host's audio at that rate against itself as a 48 kHz file."""
    # Pink noise below 9 kHz, so that it is the same sound at every rate, made once and resampled;
    # a 1 kHz tone made at each rate.
    noise = os.path.join(run.folder, "noise-192000.wav")
    subprocess.run(["sox", "-R", "-n", "-r", "192000", "-c", "2", "-b", "24", noise, "synth", "20",
                    "pinknoise", "sinc", "-9000", "vol", "0.5"], check=True)
    for rate in RATES:
        if rate != 192000:
            subprocess.run(["sox", noise, "-r", str(rate), os.path.join(run.folder, f"noise-{rate}.wav"),
                            "rate", "-v"], check=True)
        run.sine(f"tone-{rate}.wav", 20, 1000, 0.5, rate=rate)

    def difference(signal, rate, live):
        # Long term: the averages of the whole run, as the file's analysis is.
        mix, reference = (f"{signal}-{rate}.wav", f"{signal}-48000.wav") if live else \
                         (f"{signal}-48000.wav", f"{signal}-{rate}.wav")
        s = run.snapshot("--mix", mix, "--reference", reference, "--rate", str(rate if live else 48000),
                         "--set", "speed=3")
        equal(f"hasDifference of {signal} at {rate} Hz", s["hasDifference"], True)
        return s

    for rate in RATES:
        for live in [False, True]:
            where = f"{rate} Hz {'as the host' if live else 'as a file'}"

            # Noise: every band that holds at least four FFT bins at both rates, below the noise's
            # upper edge (one band's width below 9 kHz).
            s = difference("noise", rate, live)
            points = [i for i, hz in enumerate(s["frequencyHz"])
                      if hz <= 7500 and whole_bins(hz, rate, 6) >= 4 and whole_bins(hz, 48000, 6) >= 4]
            values = [s["differenceDb"][i] for i in points]
            if len(points) < 100:
                fail(f"only {len(points)} bands compared at {where}")
            for i, value in zip(points, values):
                near(f"noise difference at {s['frequencyHz'][i]:.0f} Hz, {where}", value, 0.0, 0.3)
            near(f"mean noise difference, {where}", sum(values) / len(values), 0.0, 0.15)

            # Tone: the band at 1007 Hz, on the 1/6-octave map of the difference and, for the
            # shown curves, the 1/12-octave map.
            s = difference("tone", rate, live)
            near(f"tone difference at 1007 Hz, {where}", s["differenceDb"][181], 0.0, 0.3)
            near(f"tone's shown level at 1007 Hz, {where}", s["referenceDb"][181] - s["mixDb"][181], 0.0, 0.3)


def case_band(run):
    """A file holds nothing above half its rate: the grid points there read as silence, and the
    difference is hidden there instead of shading an invented spectrum."""
    mix = os.path.join(run.folder, "mix.wav")
    subprocess.run(["sox", "-R", "-n", "-r", "48000", "-c", "2", "-b", "24", mix, "synth", "6", "pinknoise",
                    "vol", "0.5"], check=True)
    low = os.path.join(run.folder, "low.wav")
    subprocess.run(["sox", mix, "-r", "22050", low], check=True)
    mp3 = os.path.join(run.folder, "low.mp3")
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", mix, "-ar", "16000",
                    "-codec:a", "libmp3lame", "-b:a", "64k", mp3], check=True)

    # The highest FFT bin the grid uses at each rate: bin 4094.
    for name, rate in [("low.wav", 22050), ("low.mp3", 16000)]:
        s = run.snapshot("--mix", mix, "--reference", name)
        equal(f"referenceMessage of {name}", s["referenceMessage"], "")
        highest = 4094 * rate / 8192
        above = [i for i, hz in enumerate(s["frequencyHz"]) if hz > highest]
        if not above or above[-1] != 319:
            fail(f"no grid points above {highest} Hz for {name}")
        for i in above:
            hz = s["frequencyHz"][i]
            for curve in ["curve12", "curve6", "curve24"]:
                equal(f"{curve} of {name} at {hz:.0f} Hz", s["referenceAnalysis"][curve][i], 0)
            equal(f"referenceDb of {name} at {hz:.0f} Hz", s["referenceDb"][i], -300)
            equal(f"differenceDb of {name} at {hz:.0f} Hz", s["differenceDb"][i], -999)
        # Below, the noise is there, and so is the difference.
        for i, hz in enumerate(s["frequencyHz"]):
            if 100 <= hz <= 0.4 * rate:
                if s["referenceDb"][i] < -80 or s["differenceDb"][i] < -24:
                    fail(f"no reference at {hz:.0f} Hz in {name}: {s['referenceDb'][i]}, {s['differenceDb'][i]}")


if __name__ == "__main__":
    run_case(globals())
