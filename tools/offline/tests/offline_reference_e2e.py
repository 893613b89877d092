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
        ("missing.wav", "Couldn't read missing.wav. Try WAV, AIFF, FLAC or MP3."),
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


if __name__ == "__main__":
    run_case(globals())
