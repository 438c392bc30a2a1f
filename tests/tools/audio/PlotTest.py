#!/usr/bin/python3
"""tarno-plot's behaviour: the options it takes and refuses, the PNG it
writes and the inputs it refuses.

Usage: PlotTest.py TARNO_PLOT [unittest arguments]
"""

import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

TOOL = None
RATE = 8000


def write_wav(path, seconds=1.0):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        count = int(seconds * RATE)
        w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * n / RATE)))
                               for n in range(count)))


def voice_lines(frames):
    """JSON lines as tarno-max writes them, of frames as tarno-plot reads
    them: [[(freq, mag, state) for each slot] for each frame]."""
    lines = []
    for frame in frames:
        for outlet, column in ((2, 2), (1, 1), (0, 0)):
            lines.append(json.dumps({"event": "outlet", "object": 1, "outlet": outlet,
                                     "selector": "list",
                                     "atoms": [float(v[column]) for v in frame]}))
    return "\n".join(lines) + "\n"


def sparse_frames():
    """Two slots, one run each."""
    return [[(440.0, 0.5, 1 if k == 0 else 2), (880.0, 0.5, 1 if k == 5 else 2 if k > 5 else 0)]
            for k in range(20)]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


class PlotTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="tarno-plot-")
        self.dir = self.folder.name
        self.wav = os.path.join(self.dir, "in.wav")
        write_wav(self.wav)
        self.voices = os.path.join(self.dir, "voices.json")
        with open(self.voices, "w") as f:
            f.write(voice_lines(sparse_frames()))
        self.png = os.path.join(self.dir, "out.png")

    def tearDown(self):
        self.folder.cleanup()

    def run_tool(self, *args):
        return subprocess.run([TOOL, *args], capture_output=True, text=True)

    def test_writes_a_png_of_the_size_asked_with_every_option(self):
        for options in ([], ["--log-freq"], ["--log-freq", "--min-freq", "100", "--max-freq", "3000"],
                        ["--min-freq", "200", "--max-freq", "1e6"], ["--title", "a title"],
                        ["--hop", "256", "--start", "0"]):
            with self.subTest(options=options):
                done = self.run_tool("--size", "640x480", *options, self.wav, self.voices, self.png)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(png_size(self.png), (640, 480))
                os.remove(self.png)

    def test_refuses_bad_options_with_status_2(self):
        for options, message in (
                (["--size", "50x50"], "each side must be 100 to 10000 pixels"),
                (["--max-freq", "0"], "--max-freq positive"),
                (["--min-freq", "-1"], "--min-freq must be at least 0 and below --max-freq"),
                (["--min-freq", "3000", "--max-freq", "2000"], "below --max-freq"),
                (["--log-freq", "--min-freq", "0"], "--log-freq needs a --min-freq above 0"),
                # Known only once the file is read: it is sampled at 8 kHz.
                (["--min-freq", "5000"], "--min-freq (5000 Hz) must lie below half the sample "
                                         "rate (4000 Hz)")):
            with self.subTest(options=options):
                done = self.run_tool(*options, self.wav, self.voices, self.png)
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr)
                self.assertFalse(os.path.exists(self.png))

    def test_refuses_what_it_cannot_read_or_write_with_status_1(self):
        changing = os.path.join(self.dir, "changing.json")
        with open(changing, "w") as f:
            f.write(voice_lines([[(440.0, 0.5, 1)], [(440.0, 0.5, 2), (880.0, 0.5, 1)]]))
        missing = os.path.join(self.dir, "missing.wav")
        for args, message in (
                ([missing, self.voices, self.png], "cannot read " + missing),
                ([self.wav, changing, self.png], "line 6: the number of voices changes"),
                ([self.wav, self.voices, os.path.join(self.dir, "no", "out.png")],
                 "cannot write")):
            with self.subTest(args=args):
                done = self.run_tool(*args)
                self.assertEqual(done.returncode, 1)
                self.assertIn("tarno-plot: ", done.stderr)
                self.assertIn(message, done.stderr)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    TOOL = sys.argv.pop(1)
    unittest.main()
