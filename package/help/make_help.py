#!/usr/bin/env python3
"""Writes the Max help patches of the package's objects and the poly~ voice
patch they play through.

The patches are generated so that their boxes, cords and ids stay
consistent; edit this file and run it (python3 package/help/make_help.py),
then review the diff. The package tests hold every box and cord against the
classes the built modules register.

Tabs, as Max help patches have them. The voice objects': basic (sound from
synthetic partials), sound (a sound file through tarno.peaks~), states
(frames one at a time), parameters, messages. The analyser's: basic (the
sound file through it into voices), parameters, messages. Each help ends
with "?", which Max's help script fills from the reference page (the page
and the related objects, each one click away). Every tab but "?" opens with
the object's name and digest. Boxes sit on the 15-pixel grid, and every tab
fits the window. The sound file, tarno-partials.wav, is made by
make_sound.py beside this file.
"""

import json
import math
import pathlib
import textwrap

HERE = pathlib.Path(__file__).resolve().parent
VOICE = "tarno.voiceallocator-voice"

# The help window; each tab shows below a 26-pixel tab bar.
WINDOW = (900, 720)
TAB_BAR = 26
GRID = 15

# Arial 12 averages about 6.3 pixels a character; a comment's box is sized
# to hold its text wrapped at that width.
CHAR_WIDTH = 6.3
LINE_HEIGHT = 14


class Patcher:
    """Boxes and cords of one patcher; ids come from a counter shared by the
    whole file, as the host expects them unique in it."""

    def __init__(self, ids):
        self.ids = ids
        self.boxes = []
        self.lines = []

    def box(self, maxclass, rect, inlets, outlets, outlettype=None, **extra):
        self.ids[0] += 1
        box = {
            "id": f"obj-{self.ids[0]}",
            "maxclass": maxclass,
            "numinlets": inlets,
            "numoutlets": outlets,
            "outlettype": outlettype if outlettype is not None else [""] * outlets,
            "patching_rect": [float(v) for v in rect],
        }
        box.update(extra)
        self.boxes.append({"box": box})
        return box["id"]

    def obj(self, text, rect, inlets, outlets, outlettype=None, **extra):
        return self.box("newobj", rect, inlets, outlets, outlettype, text=text, **extra)

    def comment(self, text, x, y, w=420, **extra):
        size = extra.get("fontsize", 12.0)
        per_line = max(1, int((w - 10) / (CHAR_WIDTH * size / 12.0)))
        lines = len(textwrap.wrap(text, per_line)) or 1
        h = math.ceil(size * 1.25 + 6) + math.ceil(LINE_HEIGHT * size / 12.0) * (lines - 1)
        h = extra.pop("h", h)
        if lines > 1:
            extra["linecount"] = lines
        return self.box("comment", [x, y, w, h], 1, 0, [], text=text, **extra)

    def message(self, text, x, y, w=None):
        return self.box("message", [x, y, w or max(35, 7 * len(text) + 14), 22], 2, 1, text=text)

    def connect(self, source, outlet, destination, inlet, midpoints=None):
        line = {"source": [source, outlet], "destination": [destination, inlet]}
        if midpoints:
            line["midpoints"] = [float(v) for v in midpoints]
        self.lines.append({"patchline": line})

    def rect(self, box_id):
        for b in self.boxes:
            if b["box"]["id"] == box_id:
                return b["box"]["patching_rect"]
        raise KeyError(box_id)

    def connect_by_margin(self, source, destination, inlet, margin_x):
        """A cord from a box of a column down to a box below the column, run
        along the margin left of it so that it crosses no other box. Max
        draws a box's leftmost port about 9.5 pixels in from its edge."""
        sx, sy, _, sh = self.rect(source)
        dx, dy, _, _ = self.rect(destination)
        out_x, below, above = sx + 9.5, sy + sh + 4, dy - 7
        self.connect(source, 0, destination, inlet,
                     [out_x, below, margin_x, below, margin_x, above, dx + 9.5, above])

    def header(self, obj):
        self.comment(obj["name"], 15, 15, 600, fontsize=24.0, fontface=1, h=30)
        self.comment(obj["digest"], 15, 45, 600, fontsize=13.0)

    def display(self, source, outlet, x, y, kind, voices):
        """An unpack and one number box per voice under an outlet."""
        floats = kind == "flonum"
        unpack = self.obj(
            "unpack " + " ".join(["0." if floats else "0"] * voices),
            [x, y, 45 * voices - 5, 22],
            1,
            voices,
            ["float" if floats else "int"] * voices,
        )
        self.connect(source, outlet, unpack, 0)
        for v in range(voices):
            number = self.box(
                kind, [x + 45 * v, y + 30, 40, 22], 1, 2, ["", "bang"], parameter_enable=0
            )
            self.connect(unpack, v, number, 0)
        return unpack

    def frame(self, label, freqs, mags, x, y, target):
        """A message that sends mags into inlet 1, then freqs into inlet 0."""
        click = self.message(label, x, y)
        order = self.obj("t b b", [x, y + 30, 40, 22], 1, 2, ["bang", "bang"])
        m = self.message(mags, x + 45, y + 60)
        f = self.message(freqs, x, y + 90)
        self.connect(click, 0, order, 0)
        self.connect(order, 1, m, 0)
        self.connect(order, 0, f, 0)
        self.connect(f, 0, target, 0)
        self.connect(m, 0, target, 1)

    def dict(self, rect, **extra):
        patcher = {
            "fileversion": 1,
            "appversion": {"major": 8, "minor": 6, "revision": 0, "architecture": "x64",
                           "modernui": 1},
            "classnamespace": "box",
            "rect": [float(v) for v in rect],
            "bglocked": 0,
            "openinpresentation": 0,
            "default_fontsize": 12.0,
            "default_fontface": 0,
            "default_fontname": "Arial",
            "gridonopen": 1,
            "gridsize": [float(GRID), float(GRID)],
            "gridsnaponopen": 1,
            "objectsnaponopen": 1,
        }
        patcher.update(extra)
        patcher["boxes"] = self.boxes
        patcher["lines"] = self.lines
        return patcher


# Frequencies (Hz) and magnitudes (linear) of four partials against the
# frame number n: a steady one with vibrato, one gliding up that stops at
# frame 60, one that sounds from frame 20 to 49, one gliding down from 40.
# Each magnitude is multiplied by the on/off switch ($i2), so that with the
# partials off the frames go on with no peaks.
PARTIAL_FREQS = ["expr 220. + 3.*sin($i1*0.4)", "expr 330. + 2.*$i1",
                 "expr 660. - 0.5*$i1", "expr 990. - 2.5*$i1"]
PARTIAL_MAGS = ["expr (0.3 + 0.1*cos($i1*0.1))*$i2", "expr 0.25*($i1 < 60)*$i2",
                "expr 0.2*($i1 >= 20 && $i1 < 50)*$i2", "expr 0.15*($i1 >= 40)*$i2"]


def partials(p, x, y, switch):
    """The four partials from (x, y) down, on a clock that runs from the
    moment the patch opens: a frame every 50 ms whether they play or not.
    switch is the box whose outlet 0 turns them on and off; it belongs at
    (x + 630, y + 135). Returns the ids of the packs of frequencies and of
    magnitudes."""
    start = p.obj("loadbang", [x, y, 65, 22], 1, 1, ["bang"])
    metro = p.obj("metro 50", [x, y + 30, 65, 22], 2, 1, ["bang"])
    counter = p.obj("counter 0 79", [x, y + 60, 85, 22], 4, 4, ["int", "", "", "int"])
    split = p.obj("t i i", [x, y + 90, 40, 22], 1, 2, ["int", "int"])
    p.connect(start, 0, metro, 0)
    p.connect(metro, 0, counter, 0)
    p.connect(counter, 0, split, 0)
    p.comment("the clock: a frame every 50 ms from the moment the patch opens, "
              "80 frames in a loop (4 s)", x + 105, y + 30, 330)
    p.comment("magnitudes: they go first, into the right inlet", x + 405, y + 90, 255)
    p.comment("frequencies (Hz) start the frame", x + 90, y + 135, 225)
    packs = []
    for column, (texts, outlet, cx) in enumerate(((PARTIAL_FREQS, 0, x),
                                                  (PARTIAL_MAGS, 1, x + 315))):
        fan = p.obj("t i i i i", [cx, y + 135, 80, 22], 1, 4, ["int"] * 4)
        p.connect(split, outlet, fan, 0)
        pack = p.obj("pack 0. 0. 0. 0.", [cx, y + 285, 120, 22], 4, 1)
        for i, text in enumerate(texts):
            e = p.obj(text, [cx + 15 * i, y + 165 + 30 * i, 240, 22], 1 + column, 1)
            p.connect(fan, i, e, 0)
            p.connect(e, 0, pack, i)
            if column == 1:
                p.connect(switch, 0, e, 1)
        packs.append(pack)
    return packs


def partials_subpatcher(p, x, y, ids):
    """The partials in a subpatcher box with a switch inlet and outlets for
    frequencies and magnitudes; returns the box id."""
    inner = Patcher(ids)
    switch = inner.obj("inlet", [645, 195, 30, 22], 0, 1, ["int"], comment="partials on/off")
    inner.comment("partials on/off", 690, 195, 105)
    freqs, mags = partials(inner, 15, 60, switch)
    out_f = inner.obj("outlet", [15, 390, 30, 22], 1, 0, [], comment="frequencies")
    out_m = inner.obj("outlet", [330, 390, 30, 22], 1, 0, [], comment="magnitudes")
    inner.connect(freqs, 0, out_f, 0)
    inner.connect(mags, 0, out_m, 0)
    return p.obj("p partials", [x, y, 90, 22], 1, 2, ["", ""],
                 patcher=inner.dict([0, 26, 810, 450]))


def partials_switch(p, x, y, ids):
    """A toggle over the partials in a subpatcher, with a note; returns the
    subpatcher's box id."""
    toggle = p.box("toggle", [x, y, 24, 24], 1, 1, ["int"], parameter_enable=0)
    p.comment("partials on/off: the four partials of the basic tab "
              "(double-click p partials to see them)", x + 30, y, 600)
    box = partials_subpatcher(p, x, y + 30, ids)
    p.connect(toggle, 0, box, 0)
    return box


# Rows every object's tabs share.
WARNINGS = ("warnings", "report out-of-range settings in the Max Console")
RESET = ("reset", "restore the attributes the object had when it was made")
VERSION = ("version", "print the version to the Max Console")


def attribute_rows(p, rows, target, comment_w):
    """An attrui a row from y = 105, each cabled into target along the left
    margin, with its note beside it."""
    for i, (attr, text) in enumerate(rows):
        y = 105 + 30 * i
        ui = p.box("attrui", [30, y, 225, 22], 1, 1, attr=attr, parameter_enable=0)
        p.connect_by_margin(ui, target, 0, 20)
        p.comment(text, 270, y, comment_w)


def message_rows(p, rows, target):
    """A message a row from y = 90, each cabled into target along the left
    margin, with its note beside it."""
    for i, (text, note) in enumerate(rows):
        y = 90 + 30 * i
        m = p.message(text, 30, y)
        p.connect_by_margin(m, target, 0, 20)
        p.comment(note, 165, y, 720)


def bank(p, voices, count, x, y):
    """The oscillator bank under a voice object: one poly~ instance per slot
    at (x, y), each taking the three whole lists and playing its own slot,
    then a level and the ezdac~ below it, at y + 45 and y + 90. Returns the
    id of the ezdac~."""
    poly = p.obj(f"poly~ {VOICE} {count}", [x, y, 240, 22], 3, 1, ["signal"])
    for outlet in range(3):
        p.connect(voices, outlet, poly, outlet)
    level = p.obj("*~ 0.5", [x, y + 45, 45, 22], 2, 1, ["signal"])
    dac = p.box("ezdac~", [x, y + 90, 45, 45], 2, 0, [])
    p.connect(poly, 0, level, 0)
    p.connect(level, 0, dac, 0)
    p.connect(level, 0, dac, 1)
    return dac


# The sound the help patches analyse: made by make_sound.py, installed
# beside them, so Max finds it by name.
SOUND = "tarno-partials.wav"


def sound_file(p, x, y, label):
    """The package's sound file, looping, from (x, y) down: a toggle that
    plays and stops it, and right of it the loadbang that opens it. Returns
    the id of the sfplay~, at (x, y + 75)."""
    toggle = p.box("toggle", [x, y, 24, 24], 1, 1, ["int"], parameter_enable=0)
    p.comment(label, x + 30, y, 210)
    start = p.obj("loadbang", [x + 255, y, 65, 22], 1, 1, ["bang"])
    opener = p.message(f"open {SOUND}, loop 1", x + 255, y + 30)
    p.comment("a sound of the package: seven partials that start, glide and stop", x + 495,
              y + 30, 360)
    player = p.obj("sfplay~ 1", [x, y + 75, 60, 22], 2, 2, ["signal", "bang"])
    p.connect(toggle, 0, player, 0)
    p.connect(start, 0, opener, 0)
    p.connect(opener, 0, player, 0)
    return player


def analysed_sound(p, x, y, label, text="tarno.peaks~", below=120):
    """The sound file through the analyser box `text`, from (x, y) down:
    returns the ids of the sfplay~ and of the analyser, at (x, y + below)."""
    player = sound_file(p, x, y, label)
    peaks = p.obj(text, [x, y + below, 7 * len(text) + 15, 22], 1, 3)
    p.connect(player, 0, peaks, 0)
    return player, peaks


def sound_tab(obj, ids):
    p = Patcher(ids)
    p.header(obj)
    p.comment("Sound in, voices out. A short sound file of the package plays through "
              "tarno.peaks~, which analyses it and sends a frame of peaks every hop: the "
              f"magnitudes, then the frequencies, straight into the two inlets of {obj['name']}, "
              "whose 8 voices play on the poly~ bank. Turn audio on (1), then the file (2). "
              "At the end of the file the frames go on, empty, and the voices release; (3) "
              "lets you hear the file itself beside them.", 15, 75, 870)
    player, peaks = analysed_sound(p, 15, 150, "2. play the file (it loops)")
    p.comment("a frame every 512 samples (11.6 ms), empty in silence", 120, 270, 390)
    voices = p.obj(f"{obj['name']} 8", [15, 315, 150, 22], 2, 4)
    p.connect(peaks, 1, voices, 1)
    p.connect(peaks, 0, voices, 0)
    p.comment("8 voices: slots 0 to 7", 180, 315, 150)
    dac = bank(p, voices, 8, 15, 360)
    p.comment("1. audio on/off: click the loudspeaker", 75, 465, 270)
    # The file itself, its cord run down the left margin past the column.
    toggle = p.box("toggle", [270, 360, 24, 24], 1, 1, ["int"], parameter_enable=0)
    p.comment("3. the file itself on/off", 300, 360, 170)
    dry = p.obj("*~ 0.", [105, 405, 45, 22], 2, 1, ["signal"])
    p.connect_by_margin(player, dry, 0, 7.5)
    p.connect(toggle, 0, dry, 1)
    p.connect(dry, 0, dac, 0)
    p.connect(dry, 0, dac, 1)

    p.display(voices, 2, 480, 360, "number", 8)
    p.comment("state of slots 0 to 7: 0 off, 1 attack, 2 sustain, 3 release, 4 retrigger",
              480, 420, 360)
    return p


def basic_tab(obj, ids):
    p = Patcher(ids)
    p.header(obj)
    p.comment("Four synthetic partials, made here, play through the object on a bank "
              "of oscillator voices: no analyser needed. " + obj["swap"] +
              "Turn audio on (1), then the partials (2). The frames come every 50 ms whether "
              "the partials play or not, so when they stop, the voices release.", 15, 75, 630)
    switch = p.box("toggle", [645, 285, 24, 24], 1, 1, ["int"], parameter_enable=0)
    p.comment("2. partials on/off", 675, 285, 150)
    freq_pack, mag_pack = partials(p, 15, 150, switch)
    voices = p.obj(f"{obj['name']} 4", [15, 480, 190, 22], 2, 4)
    p.connect(freq_pack, 0, voices, 0)
    p.connect(mag_pack, 0, voices, 1)
    p.comment("4 voices: slots 0 to 3", 210, 480, 150)

    bank(p, voices, 4, 15, 525)
    p.comment("one voice per slot: each instance of the voice patch plays its slot, with "
              "a ramp for each state code (double-click poly~ to see one)", 75, 570, 390)
    p.comment("1. audio on/off: click the loudspeaker", 75, 630, 270)

    p.display(voices, 2, 480, 525, "number", 4)
    p.comment("state per slot: 0 off, 1 attack (a new partial starts on the voice), "
              f"{obj['sustain']}, 3 release (it ended: fade out), 4 retrigger "
              "(the voice passes straight to another partial)", 480, 585, 405)
    return p


def states_tab(obj, ids):
    p = Patcher(ids)
    p.header(obj)
    p.comment("Click the frames in order. Each sends its magnitudes into the right inlet, "
              "then the frequencies into the left inlet, which starts the frame. "
              + obj["states_note"], 15, 75, 870)
    voices = p.obj(f"{obj['name']} 4", [15, 345, 190, 22], 2, 4)
    for i, (label, f, m, text) in enumerate(obj["frames"]):
        x = 15 + 180 * i
        p.comment(text, x, 120, 150)
        p.frame(label, f, m, x, 195, voices)
    p.comment("argument: 4 voices, which is also the most it can use", 210, 345, 330)
    echo = p.obj("route clear", [15, 390, 80, 22], 2, 2)
    p.connect(voices, 0, echo, 0)
    p.display(echo, 1, 15, 435, "flonum", 4)
    p.display(voices, 1, 225, 435, "flonum", 4)
    p.display(voices, 2, 435, 435, "number", 4)
    p.comment("frequency of slots 0 to 3 (Hz)", 15, 495, 195)
    p.comment("magnitude of slots 0 to 3", 225, 495, 195)
    p.comment("state: 0 off, 1 attack, 2 sustain, 3 release, 4 retrigger", 435, 495, 240)
    p.comment("The states leave first and the frequencies last, so a voice's envelope can be "
              "set before its frequency arrives.", 15, 555, 600)
    return p


def parameters_tab(obj, ids):
    p = Patcher(ids)
    p.header(obj)
    p.comment("Every parameter is an attribute: set it here, by message (trackprob 0.7) or "
              f"in the box ({obj['name']} 8 @trackprob 0.7).", 15, 75, 870)
    rows = obj["attributes"]
    below = 105 + 30 * len(rows) + 15
    source = partials_switch(p, 30, below, ids)
    voices = p.obj(f"{obj['name']} 8 @warnings 1", [30, below + 60, 240, 22], 2, 4)
    p.connect(source, 0, voices, 0)
    p.connect(source, 1, voices, 1)
    attribute_rows(p, rows, voices, 420)
    p.comment(obj["read_only"] + "; below, the frequencies (Hz) and states of slots 0 to 7",
              285, below + 60, 600)
    echo = p.obj("route clear", [30, below + 90, 80, 22], 2, 2)
    p.connect(voices, 0, echo, 0)
    p.display(echo, 1, 30, below + 120, "flonum", 8)
    p.display(voices, 2, 435, below + 120, "number", 8)
    return p


def messages_tab(obj, ids):
    p = Patcher(ids)
    p.header(obj)
    rows = [
        ("clear", "free every voice: the next frame starts its tracks again as attacks "
                  "(echoed as clear from the left outlet)"),
        RESET,
        VERSION,
        ("getnumvoices", "ask for an attribute (get + its name): the reply, numvoices 4, "
                         "leaves the rightmost outlet"),
        ("numvoices 2", "use 2 voices: lists of 2 values"),
        ("numvoices 4", "back to 4, the most this box allows"),
        (WARNINGS[0] + " 1", WARNINGS[1]),
        ("numvoices 10", "more than the maximum: held at 4 (with a warning when warnings is 1)"),
    ]
    below = 90 + 30 * len(rows) + 15
    source = partials_switch(p, 30, below, ids)
    voices = p.obj(f"{obj['name']} 4", [30, below + 60, 190, 22], 2, 4)
    p.connect(source, 0, voices, 0)
    p.connect(source, 1, voices, 1)
    message_rows(p, rows, voices)
    echo = p.obj("route clear", [30, below + 105, 80, 22], 2, 2)
    p.connect(voices, 0, echo, 0)
    dump = p.obj("print dumpout", [600, below + 105, 90, 22], 1, 0, [])
    p.connect(voices, 3, dump, 0)
    p.comment("replies go to the Max Console", 705, below + 105, 180)
    bang = p.box("button", [30, below + 150, 24, 24], 1, 1, ["bang"], parameter_enable=0)
    p.connect(echo, 0, bang, 0)
    p.comment("clear is echoed here", 60, below + 150, 150)
    p.display(echo, 1, 240, below + 150, "flonum", 4)
    p.display(voices, 2, 450, below + 150, "number", 4)
    p.comment("frequencies (Hz) and states of slots 0 to 3", 240, below + 210, 420)
    return p


def peaks_basic_tab(obj, ids):
    p = Patcher(ids)
    p.header(obj)
    p.comment("tarno.peaks~ analyses the sound at its inlet and sends, every hop, a frame of "
              "spectral peaks, loudest first: the magnitudes (linear) from the middle outlet, "
              "then the frequencies (Hz) from the left one, two lists of equal length for the "
              "two inlets of a voice object. In silence the frame is empty, so the voices "
              "release. Here a sound file of the package, or the live input, plays through it "
              "into tarno.voiceallocator and a poly~ bank. Turn audio on (1), then the file (2) "
              "or the live input (3).", 15, 75, 870)
    _, peaks = analysed_sound(p, 15, 150, "2. play the file (it loops)", below=165)
    live = p.obj("adc~ 1", [345, 225, 45, 22], 1, 1, ["signal"])
    switch = p.box("toggle", [405, 225, 24, 24], 1, 1, ["int"], parameter_enable=0)
    p.comment("3. live input on/off (use headphones)", 435, 225, 240)
    gate = p.obj("*~ 0.", [345, 270, 45, 22], 2, 1, ["signal"])
    p.connect(live, 0, gate, 0)
    p.connect(switch, 0, gate, 1)
    p.connect(gate, 0, peaks, 0)
    p.comment("a frame every 512 samples (11.6 ms)", 120, 315, 225)

    voices = p.obj("tarno.voiceallocator 8", [15, 360, 150, 22], 2, 4)
    p.connect(peaks, 1, voices, 1)
    p.connect(peaks, 0, voices, 0)
    p.comment("8 voices: slots 0 to 7", 180, 360, 150)
    bank(p, voices, 8, 15, 405)
    p.comment("1. audio on/off: click the loudspeaker", 75, 510, 270)

    for outlet, x, text in ((0, 345, "the four loudest peaks: frequency (Hz)"),
                            (1, 555, "and magnitude (linear)")):
        p.display(peaks, outlet, x, 360, "flonum", 4)
        p.comment(text, x, 420, 195)
    return p


def peaks_frames(p, peaks, x, y):
    """How many peaks each frame holds, under the analyser, at (x, y)."""
    count = p.obj("zl len", [x, y, 50, 22], 2, 2, ["", ""])
    p.connect(peaks, 0, count, 0)
    number = p.box("number", [x, y + 30, 40, 22], 1, 2, ["", "bang"], parameter_enable=0)
    p.connect(count, 0, number, 0)
    p.comment("peaks in each frame", x + 45, y + 30, 135)


def peaks_parameters_tab(obj, ids):
    p = Patcher(ids)
    p.header(obj)
    p.comment("Every setting is an attribute: set it here, by message (size 4096) or in the box "
              "(tarno.peaks~ @size 4096), also while audio runs.", 15, 75, 870)
    rows = obj["attributes"]
    below = 105 + 30 * len(rows) + 15
    _, peaks = analysed_sound(p, 30, below, "play the file (it loops)",
                              text="tarno.peaks~ @warnings 1")
    attribute_rows(p, rows, peaks, 600)
    p.comment(obj["read_only"], 225, below + 120, 660)
    peaks_frames(p, peaks, 30, below + 165)
    p.display(peaks, 0, 240, below + 165, "flonum", 8)
    p.comment("frequencies of the eight loudest peaks (Hz)", 240, below + 225, 300)
    return p


def peaks_messages_tab(obj, ids):
    p = Patcher(ids)
    p.header(obj)
    rows = [
        ("clear", "forget the sound so far: the next frame waits for a whole new window "
                  "(acknowledged as clear, right outlet)"),
        RESET,
        VERSION,
        ("getdelay", "ask for an attribute (get + its name): the reply, delay 1024, leaves the "
                     "right outlet"),
        ("getdropped", "frames lost because the scheduler fell a whole queue behind the audio"),
        ("size 4096", "a longer window: finer in frequency, slower to follow (delay 2048)"),
        ("size 2048", "back to the default"),
        ("window 1", "the Hann window (0 is Blackman-Harris, the default)"),
        ("numpeaks 4", "only the four loudest peaks"),
        (WARNINGS[0] + " 1", WARNINGS[1]),
        ("numpeaks 2000", "more than the maximum: held at 1024 (with a warning when warnings "
                          "is 1)"),
    ]
    below = 90 + 30 * len(rows) + 15
    _, peaks = analysed_sound(p, 30, below, "play the file (it loops)")
    message_rows(p, rows, peaks)
    dump = p.obj("print dumpout", [600, below + 165, 90, 22], 1, 0, [])
    p.connect(peaks, 2, dump, 0)
    p.comment("replies go to the Max Console", 705, below + 165, 180)
    peaks_frames(p, peaks, 30, below + 165)
    return p


def help_patch(obj):
    ids = [0]
    width, height = WINDOW
    tab_rect = [0, TAB_BAR, width, height - TAB_BAR]
    root = Patcher(ids)
    root.header(obj)
    tabs = [(name, f"{name}_tab", make(obj, ids)) for name, make in obj["tabs"]]
    tabs.append(("?", "q_tab", Patcher(ids)))
    # Max orders the tabs by the boxes' places; a diagonal gives the same
    # order by row or by column.
    for i, (name, varname, tab) in enumerate(tabs):
        root.obj(f"p {name}", [15 + 105 * i, 90 + 30 * i, 90, 22], 0, 0, [],
                 patcher=tab.dict(tab_rect, showontab=1), varname=varname)
    # Max's help script: it fills the "?" tab from the reference page.
    root.obj(f"js helpstarter.js {obj['name']}", [600, 90, 240, 22], 1, 1,
             saved_object_attributes={"filename": "helpstarter.js", "parameter_enable": 0})
    patch = root.dict([100, 100, width, height], description=f"Help for {obj['name']}",
                      digest=obj["digest"], tags="Tarnokit", showrootpatcherontab=0,
                      showontab=0)
    return {"patcher": patch}


def voice_patch():
    """One voice for poly~: instance n plays slot n - 1 of the three lists."""
    p = Patcher([0])
    p.comment("One voice of the Tarnokit help patches, for poly~ " + VOICE + " N: every "
              "instance takes the three whole lists of a voice object (frequencies, "
              "magnitudes, states) and plays its own slot, instance 1 slot 0, with a ramp "
              "for each state code. Edit it to change the sound.", 15, 15, 570)
    columns = (15, 195, 375)
    ins = [p.obj(f"in {n + 1}", [x, 105, 40, 22], 0, 1, [""]) for n, x in enumerate(columns)]
    for x, text in zip(columns, ("frequencies", "magnitudes", "states")):
        p.comment(text, x + 45, 105, 90)
    start = p.obj("loadbang", [525, 105, 65, 22], 1, 1, ["bang"])
    me = p.obj("thispoly~", [525, 135, 65, 22], 1, 2, ["int", "int"])
    slot = p.obj("- 1", [525, 165, 30, 22], 2, 1, ["int"])
    p.comment("slot", 555, 165, 45)
    p.connect(start, 0, me, 0)
    p.connect(me, 0, slot, 0)
    # The lists come states first and frequencies last: the frequency, in
    # the pack's left inlet, runs the voice's frame.
    frame = p.obj("pack 0. 0. 0", [15, 255, 400, 22], 3, 1)
    for n, x in enumerate(columns):
        pick = p.obj("zl mth 0", [x, 210, 60, 22], 2, 2, ["", ""])
        p.connect(ins[n], 0, pick, 0)
        p.connect(slot, 0, pick, 1)
        p.connect(pick, 0, frame, n)
    p.comment("the voice's frequency, magnitude and state", 420, 255, 165)
    first = p.message("$3 $1 $2", 15, 300)
    p.connect(frame, 0, first, 0)
    by_state = p.obj("route 0 1 2 3 4", [15, 345, 400, 22], 1, 6)
    p.connect(first, 0, by_state, 0)
    p.comment("state first, for route: 0 off, 1 attack, 2 sustain, 3 release, 4 retrigger",
              105, 300, 480)
    freq = p.obj("line~", [15, 525, 45, 22], 2, 2, ["signal", "bang"])
    amp = p.obj("line~", [240, 525, 45, 22], 2, 2, ["signal", "bang"])
    late = p.obj("pipe 0. 3", [405, 435, 65, 22], 2, 1, ["float"])
    p.connect(late, 0, freq, 0)
    # (state, message, x, y, target): the frequency jumps on attack, glides
    # in sustain and changes after the 3 ms fade of a retrigger; the level
    # ramps in every state.
    ramps = [(1, "$1", 120, 390, freq), (2, "$1 20", 195, 390, freq),
             (4, "$1", 405, 390, late),
             (0, "0 20", 15, 435, amp), (1, "$2 10", 90, 435, amp),
             (2, "$2 20", 165, 435, amp), (3, "0 80", 240, 435, amp),
             (4, "0 3 $2 10", 315, 435, amp)]
    for code, text, x, y, target in ramps:
        m = p.message(text, x, y)
        p.connect(by_state, code, m, 0)
        p.connect(m, 0, target, 0)
    p.comment("frequency (Hz)", 60, 525, 105)
    p.comment("level", 285, 525, 60)
    osc = p.obj("cycle~", [15, 570, 50, 22], 2, 1, ["signal"])
    times = p.obj("*~", [15, 615, 35, 22], 2, 1, ["signal"])
    out = p.obj("out~ 1", [15, 660, 45, 22], 1, 0, [])
    p.connect(freq, 0, osc, 0)
    p.connect(osc, 0, times, 0)
    p.connect(amp, 0, times, 1)
    p.connect(times, 0, out, 0)
    return {"patcher": p.dict([150, 150, 600, 720], description="A voice for poly~",
                              digest="One oscillator voice per slot", tags="Tarnokit")}


# What the two objects' help patches share: the attributes both have (one
# row each on the parameters tab) and the first frame of the states tab.
NUMVOICES = ("numvoices", "voices in use, at most maxnumvoices (the box's argument)")
TRACKING = [
    ("mintracklen", "frames a track lasts before it sounds: fewer stray voices"),
    ("birthlowthreshold", "dB below the loudest peak a new low track must reach"),
    ("birthhighthreshold", "the same towards high frequencies"),
    ("trackmagrange", "how far (dB) a track's level may move in a frame"),
    ("trackfreqrange", "how far (Hz) a track's frequency may move in a frame"),
    ("trackprob", "how readily a peak continues a track"),
]
FIRST_FRAME = ("frame 1", "440 880", "0.5 0.25",
               "1: two peaks start two tracks: attack (1) on slots 0 and 1")
VOICE_TABS = [("basic", basic_tab), ("sound", sound_tab), ("states", states_tab),
              ("parameters", parameters_tab), ("messages", messages_tab)]

ALLOCATOR = {
    "name": "tarno.voiceallocator",
    "digest": "Allocate spectral peaks to a fixed bank of voices",
    "tabs": VOICE_TABS,
    "swap": "",
    "sustain": "2 sustain (it goes on)",
    "states_note": "",
    "frames": [
        FIRST_FRAME,
        ("frame 2", "441 879 220", "0.5 0.25 0.5",
         "2: both go on (2); a 220 Hz track attacks (1) on slot 2"),
        ("frame 3", "441 220", "0.5 0.5", "3: the 879 Hz partial is gone: slot 1 releases (3)"),
        ("frame 4", "0", "0", "4: zeros are ignored: no peaks, every sounding slot releases"),
        ("one peak", "440", "0.4", "5: a frame of one peak is a single number on each inlet: "
                                   "440 Hz attacks on slot 0"),
    ],
    "attributes": [
        NUMVOICES,
        ("prioritisedvoices", "with more tracks than voices: lowest or loudest first"),
    ] + TRACKING + [
        WARNINGS,
    ],
    "read_only": "latency is read-only and always 0; the voices follow the input by "
                 "mintracklen - 1 frames",
}

KEEPER = {
    "name": "tarno.voicekeeper",
    "digest": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
    "tabs": VOICE_TABS,
    "swap": "With tarno.voiceallocator in its box the patch plays the same way. ",
    "sustain": "2 sustain (it goes on, also through a short gap)",
    "states_note": "Frame 2 leaves out the 880 Hz peak for one frame.",
    "frames": [
        FIRST_FRAME,
        ("frame 2", "441", "0.5", "2: 880 Hz is missing: slot 1 holds its pitch, 12 dB "
                                  "quieter, still in sustain (2)"),
        ("frame 3", "441 879", "0.5 0.25", "3: it is back: slot 1 goes on in sustain, with no "
                                           "new attack"),
        ("frame 4", "0", "0", "4: no peaks: the voices hold for gap frames (click again), "
                              "then release (3)"),
        ("one peak", "440", "0.4", "5: a frame of one peak is a single number on each inlet"),
    ],
    "attributes": [
        NUMVOICES,
        ("prioritisedvoices", "lowest, loudest (the default), or loudest as heard at phon first"),
    ] + TRACKING + [
        ("hold", "frames a contender must lead to take a sounding voice"),
        ("margin", "and by how many dB, in the loudness orders"),
        ("gap", "frames a voice holds, fading, for a partial that dropped out"),
        ("phon", "listening level (phon) of the loudest-as-heard order"),
        WARNINGS,
    ],
    "read_only": "read-only: delay, the frames the voices follow the input, and latency, always 0",
}


PEAKS = {
    "name": "tarno.peaks~",
    "digest": "Analyse sound into a frame of spectral peaks every hop",
    "tabs": [("basic", peaks_basic_tab), ("parameters", peaks_parameters_tab),
             ("messages", peaks_messages_tab)],
    "attributes": [
        ("size", "window length (samples): longer is finer in frequency, slower to follow"),
        ("hop", "samples from one frame to the next, at most the size"),
        ("padding", "zero-padding factor of the FFT (1, 2, 4 or 8): finer peak positions"),
        ("window", "analysis window: Blackman-Harris (low side lobes) or Hann (narrower peaks)"),
        ("numpeaks", "the most peaks in a frame, the loudest kept"),
        ("threshold", "level (dB below full scale) a peak must exceed"),
        ("minfreq", "lowest peak frequency (Hz)"),
        ("maxfreq", "highest peak frequency (Hz), at most half the sample rate"),
        WARNINGS,
    ],
    "read_only": "read-only: delay, the samples a frame lags the sound (half the window); "
                 "dropped, frames lost when the scheduler fell behind; latency, always 0",
}


def write(path, patch):
    path.write_text(json.dumps(patch, indent="\t") + "\n")


def main():
    for obj in (ALLOCATOR, KEEPER, PEAKS):
        write(HERE / f"{obj['name']}.maxhelp", help_patch(obj))
    write(HERE / f"{VOICE}.maxpat", voice_patch())


if __name__ == "__main__":
    main()
