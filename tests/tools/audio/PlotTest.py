#!/usr/bin/python3
"""tarno-plot's behaviour: the options it takes and refuses, the PNG it
writes, the inputs it refuses, and what the picture holds: slot colours
that stay apart, slots numbered from 0, run starts marked only while they
are sparse.

Usage: PlotTest.py TARNO_PLOT [unittest arguments]
"""

import importlib.machinery
import importlib.util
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


def load_tool():
    loader = importlib.machinery.SourceFileLoader("tarno_plot", TOOL)
    spec = importlib.util.spec_from_loader("tarno_plot", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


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


def dense_frames(slots=16, count=60):
    """Every slot retriggers every other frame: a start per slot and two frames."""
    return [[(200.0 + 100.0 * s, 0.1, 4 if k % 2 == 0 else 2) for s in range(slots)]
            for k in range(count)]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def lab(hex_colour):
    """CIELAB of an sRGB colour, D65."""
    rgb = [int(hex_colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5)]
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in rgb]
    xyz = [sum(m * c for m, c in zip(row, lin)) / white for row, white in zip(
        ((0.4124, 0.3576, 0.1805), (0.2126, 0.7152, 0.0722), (0.0193, 0.1192, 0.9505)),
        (0.95047, 1.0, 1.08883))]
    f = [t ** (1 / 3) if t > (6 / 29) ** 3 else t / (3 * (6 / 29) ** 2) + 4 / 29 for t in xyz]
    return (116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2]))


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
                        ["--min-freq", "200", "--max-freq", "1e6"], ["--run-starts", "off"],
                        ["--run-starts", "on", "--title", "a title"], ["--hop", "256", "--start", "0"]):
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
                (["--run-starts", "sometimes"], "invalid choice: 'sometimes'"),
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


class PictureTest(unittest.TestCase):
    """What draw() puts in the picture, read from its artists."""

    @classmethod
    def setUpClass(cls):
        cls.tool = load_tool()

    def draw(self, frames, *options):
        args = self.tool.parse_args([*options, "in.wav", "voices.json", "out.png"])
        x = [math.sin(2 * math.pi * 440 * n / RATE) for n in range(RATE)]
        import numpy as np
        return self.tool.draw(args, float(RATE), np.array(x), frames)

    def test_slot_colours_stay_apart_for_16_and_32_slots(self):
        colours = self.tool.SLOT_COLOURS
        for count, least in ((16, 40.0), (32, 25.0)):
            with self.subTest(slots=count):
                self.assertGreaterEqual(len(colours), count)
                labs = [lab(c) for c in colours[:count]]
                closest = min(math.dist(a, b) for i, a in enumerate(labs) for b in labs[i + 1:])
                self.assertGreaterEqual(closest, least)
        # The lines drawn for slots 0 and 1 of a 16-slot stream.
        fig = self.draw(dense_frames(16, 4), "--run-starts", "off")
        lines = [line for line in fig.axes[0].get_lines() if len(line.get_xdata()) > 0]
        first = {line.get_ydata()[0]: line.get_color() for line in lines}
        self.assertGreater(math.dist(lab(first[200.0]), lab(first[300.0])), 40.0)

    def test_slots_are_numbered_from_0(self):
        for slots, legend_of in ((16, lambda fig: fig.axes[0].get_legend()),
                                 (32, lambda fig: fig.legends[0])):
            with self.subTest(slots=slots):
                fig = self.draw(dense_frames(slots, 4))
                labels = sorted(t.get_text() for t in legend_of(fig).get_texts())
                expected = sorted(("slot %d" if slots <= 16 else "%d") % s for s in range(slots))
                self.assertEqual(labels, expected)
        states = self.draw(dense_frames(16, 4)).axes[2]
        self.assertEqual(list(states.get_yticks())[:2], [0, 1])

    def test_marks_run_starts_only_while_they_are_sparse(self):
        for frames, option, marked in ((sparse_frames(), "auto", True),
                                       (dense_frames(), "auto", False),
                                       (dense_frames(), "on", True),
                                       (sparse_frames(), "off", False)):
            with self.subTest(option=option, slots=len(frames[0])):
                fig = self.draw(frames, "--run-starts", option)
                markers = [line for line in fig.axes[0].get_lines()
                           if line.get_marker() == "o" and len(line.get_xdata()) > 0]
                self.assertEqual(bool(markers), marked)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    TOOL = sys.argv.pop(1)
    unittest.main()
