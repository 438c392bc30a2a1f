#!/usr/bin/env python3
"""Writes the Max help patches of the package's voice objects,
tarno.voiceallocator.maxhelp and tarno.voicekeeper.maxhelp, and the poly~
voice patch they play through, tarno.voiceallocator-voice.maxpat.

The patches are generated so that their boxes, cords and ids stay consistent;
edit this file and run it (python3 package/help/make_help.py), then review
the diff. The package tests hold every box and cord against the class the
built module registers.

Tabs, as Max help patches have them: basic (sound from synthetic partials),
states (frames one at a time), parameters, messages, and "?", which Max's
help script fills from the reference page (the page and the related
objects, each one click away). Every tab but "?" opens with the object's
name and digest.
"""

import json
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
VOICE = "tarno.voiceallocator-voice"

# Box ids are unique over the whole file, as the host expects.
_next_id = [0]


def new_id():
    _next_id[0] += 1
    return f"obj-{_next_id[0]}"


class Patcher:
    def __init__(self, obj):
        self.obj_config = obj
        self.boxes = []
        self.lines = []

    def box(self, maxclass, rect, inlets, outlets, outlettype=None, **extra):
        box = {
            "id": new_id(),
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

    def comment(self, text, x, y, w=420, h=20, **extra):
        return self.box("comment", [x, y, w, h], 1, 0, [], text=text, **extra)

    def message(self, text, x, y, w=None):
        return self.box("message", [x, y, w or max(34, 8 * len(text) + 14), 22], 2, 1, text=text)

    def connect(self, source, outlet, destination, inlet):
        self.lines.append(
            {"patchline": {"source": [source, outlet], "destination": [destination, inlet]}}
        )

    def header(self):
        self.comment(self.obj_config["name"], 15, 10, 500, 33, fontsize=24.0, fontface=1)
        self.comment(self.obj_config["digest"], 15, 45, 600, 20, fontsize=13.0)

    def voices(self, x, y, width=4):
        """The object with width voices; returns its id."""
        return self.obj(f"{self.obj_config['name']} {width}", [x, y, 190, 22], 2, 4)

    def display(self, source, outlet, x, y, kind, voices=4):
        """An unpack and one number box per voice under an outlet."""
        floats = kind == "flonum"
        unpack = self.obj(
            "unpack " + " ".join(["0." if floats else "0"] * voices),
            [x, y, 160, 22],
            1,
            voices,
            ["float" if floats else "int"] * voices,
        )
        self.connect(source, outlet, unpack, 0)
        for v in range(voices):
            number = self.box(
                kind, [x + 42 * v, y + 30, 40, 22], 1, 2, ["", "bang"], parameter_enable=0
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

    def dict(self, tab_rect=None):
        patcher = {
            "fileversion": 1,
            "appversion": {"major": 8, "minor": 6, "revision": 0, "architecture": "x64",
                           "modernui": 1},
            "classnamespace": "box",
            "rect": [100.0, 100.0, 900.0, 680.0],
            "bglocked": 0,
            "openinpresentation": 0,
            "default_fontsize": 12.0,
            "default_fontface": 0,
            "default_fontname": "Arial",
            "gridonopen": 1,
            "gridsize": [15.0, 15.0],
            "boxes": self.boxes,
            "lines": self.lines,
        }
        if tab_rect is not None:
            patcher["showontab"] = 1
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
    (x + 625, y + 150). Returns the ids of the packs of frequencies and of
    magnitudes."""
    start = p.obj("loadbang", [x, y, 65, 22], 1, 1, ["bang"])
    p.comment("the clock: a frame every 50 ms from the moment the patch opens, 80 frames in "
              "a loop (4 s)", x + 75, y, 420)
    metro = p.obj("metro 50", [x, y + 35, 65, 22], 2, 1, ["bang"])
    counter = p.obj("counter 0 79", [x, y + 65, 85, 22], 4, 4, ["int", "", "", "int"])
    split = p.obj("t i i", [x, y + 95, 40, 22], 1, 2, ["int", "int"])
    p.connect(start, 0, metro, 0)
    p.connect(metro, 0, counter, 0)
    p.connect(counter, 0, split, 0)
    p.comment("magnitudes: they go first, into the right inlet", x + 365, y + 125, 250)
    p.comment("frequencies: they start the frame", x, y + 125, 300)
    packs = []
    for column, (texts, outlet, cx) in enumerate(((PARTIAL_FREQS, 0, x),
                                                  (PARTIAL_MAGS, 1, x + 365))):
        fan = p.obj("t i i i i", [cx, y + 150, 80, 22], 1, 4, ["int"] * 4)
        p.connect(split, outlet, fan, 0)
        pack = p.obj("pack 0. 0. 0. 0.", [cx, y + 280, 120, 22], 4, 1)
        for i, text in enumerate(texts):
            e = p.obj(text, [cx + 10 * i, y + 180 + 24 * i, 210, 22], 1 + column, 1)
            p.connect(fan, i, e, 0)
            p.connect(e, 0, pack, i)
            if column == 1:
                p.connect(switch, 0, e, 1)
        packs.append(pack)
    return packs


def partials_switch(p, x, y):
    """A toggle over the partials in a subpatcher, with a note; returns the
    subpatcher's box id."""
    toggle = p.box("toggle", [x, y, 24, 24], 1, 1, ["int"], parameter_enable=0)
    p.comment("partials on/off: the four partials of the basic tab "
              "(double-click p partials to see them)", x + 30, y, 600)
    inner = Patcher(None)
    switch = inner.obj("inlet", [640, 210, 30, 22], 0, 1, ["int"], comment="partials on/off")
    inner.comment("partials on/off", 680, 210, 105)
    freqs, mags = partials(inner, 15, 60, switch)
    out_f = inner.obj("outlet", [15, 380, 30, 22], 1, 0, [], comment="frequencies")
    out_m = inner.obj("outlet", [380, 380, 30, 22], 1, 0, [], comment="magnitudes")
    inner.connect(freqs, 0, out_f, 0)
    inner.connect(mags, 0, out_m, 0)
    box = p.obj("p partials", [x, y + 30, 90, 22], 1, 2, ["", ""], patcher=inner.dict())
    p.connect(toggle, 0, box, 0)
    return box


def basic_tab(obj):
    p = Patcher(obj)
    p.header()
    p.comment("Four synthetic partials, made here, play through the object on a bank "
              "of oscillator voices: no analyser needed. Turn audio on, then the partials. The "
              "frames come every 50 ms whether the partials play or not, so when they stop, "
              "the voices release." + obj["swap"], 15, 75, 620, 34)
    p.comment("1. audio on/off", 640, 75, 120)
    switch = p.box("toggle", [640, 270, 24, 24], 1, 1, ["int"], parameter_enable=0)
    p.comment("2. partials on/off", 670, 270, 150)
    freq_pack, mag_pack = partials(p, 15, 120, switch)
    voices = p.voices(15, 440)
    p.connect(freq_pack, 0, voices, 0)
    p.connect(mag_pack, 0, voices, 1)
    p.comment("4 voices: slots 0 to 3", 215, 440, 150)

    # The oscillator bank: one poly~ instance per slot, each taking the three
    # whole lists and playing its own slot.
    bank = p.obj(f"poly~ {VOICE} 4", [15, 480, 240, 22], 3, 1, ["signal"])
    for outlet in range(3):
        p.connect(voices, outlet, bank, outlet)
    p.comment("one voice per slot: each instance of the voice patch plays its slot, with "
              "a ramp for each state code (double-click poly~ to see one)", 270, 480, 360, 48)
    level = p.obj("*~ 0.5", [15, 520, 45, 22], 2, 1, ["signal"])
    dac = p.box("ezdac~", [640, 100, 45, 45], 2, 0, [])
    p.connect(bank, 0, level, 0)
    p.connect(level, 0, dac, 0)
    p.connect(level, 0, dac, 1)

    p.display(voices, 2, 520, 560, "number")
    p.comment("state per slot: 0 off, 1 attack (a new partial starts on the voice), "
              f"{obj['sustain']}, 3 release (it ended: fade out), 4 retrigger "
              "(the voice passes straight to another partial)", 520, 615, 340, 62)

    return p


def states_tab(obj):
    p = Patcher(obj)
    p.header()
    p.comment("Click the frames in order. Each sends its magnitudes into the right inlet, "
              "then the frequencies into the left inlet, which starts the frame."
              + obj["states_note"], 15, 75, 620, 34)
    voices = p.voices(15, 330)
    for i, (label, f, m, text) in enumerate(obj["frames"]):
        x = 15 + 180 * i
        p.frame(label, f, m, x, 120, voices)
        p.comment(text, x, 240, 170, 62)
    p.comment("frequencies (Hz) left, magnitudes (linear) right", 15, 305, 400)
    p.comment("argument: 4 voices, which is also the most it can use", 215, 330, 330)
    echo = p.obj("route clear", [15, 370, 80, 22], 2, 2)
    p.connect(voices, 0, echo, 0)
    p.display(echo, 1, 15, 400, "flonum")
    p.comment("frequency of slots 0 to 3 (Hz)", 190, 430, 250)
    p.display(voices, 1, 15, 470, "flonum")
    p.comment("magnitude of slots 0 to 3 (linear)", 190, 500, 250)
    p.display(voices, 2, 15, 540, "number")
    p.comment("state: 0 off, 1 attack, 2 sustain, 3 release, 4 retrigger", 190, 570, 380)
    p.comment("The states leave first and the frequencies last, so a voice's envelope can be "
              "set before its frequency arrives.", 15, 610, 560, 34)
    clear = p.message("clear", 600, 330)
    p.connect(clear, 0, voices, 0)
    p.comment("start every sounding track again as an attack", 600, 360, 280)
    return p


def parameters_tab(obj):
    p = Patcher(obj)
    p.header()
    p.comment("Every parameter is an attribute: set it here, by message (trackprob 0.7) or "
              f"in the box ({obj['name']} 8 @trackprob 0.7).", 15, 75, 620, 34)
    rows = obj["attributes"]
    source = partials_switch(p, 15, 120 + 45 * len(rows) + 15)
    below = 120 + 45 * len(rows) + 75
    voices = p.obj(f"{obj['name']} 8 @warnings 1", [15, below, 240, 22], 2, 4)
    p.connect(source, 0, voices, 0)
    p.connect(source, 1, voices, 1)
    for i, (attr, text) in enumerate(rows):
        y = 120 + 45 * i
        ui = p.box("attrui", [15, y, 230, 22], 1, 1, attr=attr, parameter_enable=0)
        p.connect(ui, 0, voices, 0)
        p.comment(text, 260, y, 560, 20)
    p.comment("latency is read-only and always 0; below, the frequencies (Hz) and states of "
              "slots 0 to 7", 260, below, 600)
    echo = p.obj("route clear", [15, below + 40, 80, 22], 2, 2)
    p.connect(voices, 0, echo, 0)
    p.display(echo, 1, 600, below + 40, "flonum", voices=8)
    p.display(voices, 2, 15, below + 70, "number", voices=8)
    return p


def messages_tab(obj):
    p = Patcher(obj)
    p.header()
    source = partials_switch(p, 15, 400)
    voices = p.voices(15, 460)
    p.connect(source, 0, voices, 0)
    p.connect(source, 1, voices, 1)
    rows = [
        ("clear", "free every voice: the next frame starts its tracks again as attacks "
                  "(echoed as clear from the left outlet)"),
        ("reset", "restore the attributes the object had when it was made"),
        ("version", "print the version to the Max Console"),
        ("getnumvoices", "ask for an attribute (get + its name): the reply, numvoices 4, "
                         "leaves the rightmost outlet"),
        ("numvoices 2", "use 2 voices: lists of 2 values"),
        ("numvoices 4", "back to 4, the most this box allows"),
        ("warnings 1", "report out-of-range settings in the Max Console"),
        ("numvoices 10", "more than the maximum: held at 4 (with a warning when warnings is 1)"),
    ]
    for i, (text, note) in enumerate(rows):
        y = 80 + 40 * i
        m = p.message(text, 15, y)
        p.connect(m, 0, voices, 0)
        p.comment(note, 150, y, 620, 20)
    echo = p.obj("route clear", [15, 500, 80, 22], 2, 2)
    p.connect(voices, 0, echo, 0)
    bang = p.box("button", [15, 530, 24, 24], 1, 1, ["bang"], parameter_enable=0)
    p.connect(echo, 0, bang, 0)
    p.comment("clear is echoed here", 45, 532, 200)
    dump = p.obj("print dumpout", [220, 500, 90, 22], 1, 0, [])
    p.connect(voices, 3, dump, 0)
    p.display(echo, 1, 15, 570, "flonum")
    p.display(voices, 2, 220, 570, "number")
    return p


def help_patch(obj):
    _next_id[0] = 0
    top = Patcher(obj)
    top.header()
    # The "?" tab is left empty: Max's help script fills it from the
    # reference page, with the page and the related objects one click away.
    tabs = [("basic", "basic_tab", basic_tab(obj)), ("states", "states_tab", states_tab(obj)),
            ("parameters", "parameters_tab", parameters_tab(obj)),
            ("messages", "messages_tab", messages_tab(obj)), ("?", "q_tab", Patcher(obj))]
    # Max orders the tabs by the boxes' places; a diagonal gives the same
    # order by row or by column.
    for i, (name, varname, tab) in enumerate(tabs):
        top.obj(f"p {name}", [15 + 105 * i, 90 + 30 * i, 90, 22], 0, 0, [],
                patcher=tab.dict(tab_rect=True), varname=varname)
    top.obj(f"js helpstarter.js {obj['name']}", [600, 90, 240, 22], 1, 1,
            saved_object_attributes={"filename": "helpstarter.js", "parameter_enable": 0})
    patch = top.dict()
    patch["description"] = f"Help for {obj['name']}"
    patch["digest"] = obj["digest"]
    patch["tags"] = "Tarnokit"
    patch["showrootpatcherontab"] = 0
    patch["showontab"] = 0
    return {"patcher": patch}


def voice_patch():
    """One voice for poly~: instance n plays slot n - 1 of the three lists."""
    _next_id[0] = 0
    p = Patcher(None)
    p.comment("One voice of the Tarnokit help patches, for poly~ " + VOICE + " N: every "
              "instance takes the three whole lists of a voice object (frequencies, "
              "magnitudes, states) and plays its own slot, instance 1 slot 0, with a ramp "
              "for each state code. Edit it to change the sound.", 15, 15, 570, 62)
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
    p.comment("the voice's frequency, magnitude and state", 420, 255, 165, 34)
    first = p.message("$3 $1 $2", 15, 300)
    p.connect(frame, 0, first, 0)
    p.comment("state first, for route: 0 off, 1 attack, 2 sustain, 3 release, 4 retrigger",
              105, 300, 480, 34)
    by_state = p.obj("route 0 1 2 3 4", [15, 345, 400, 22], 1, 6)
    p.connect(first, 0, by_state, 0)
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
    patch = p.dict()
    patch.update(rect=[150.0, 150.0, 600.0, 720.0], description="A voice for poly~",
                 digest="One oscillator voice per slot", tags="Tarnokit")
    return {"patcher": patch}


ALLOCATOR = {
    "name": "tarno.voiceallocator",
    "digest": "Allocate spectral peaks to a fixed bank of voices",
    "swap": "",
    "sustain": "2 sustain (it goes on)",
    "states_note": "",
    "frames": [
        ("frame 1", "440 880", "0.5 0.25",
         "1: two peaks start two tracks: attack (1) on slots 0 and 1"),
        ("frame 2", "441 879 220", "0.5 0.25 0.5",
         "2: both go on (2); a 220 Hz track attacks (1) on slot 2"),
        ("frame 3", "441 220", "0.5 0.5", "3: the 879 Hz partial is gone: slot 1 releases (3)"),
        ("frame 4", "0", "0", "4: zeros are ignored: no peaks, every sounding slot releases"),
        ("one peak", "440", "0.4", "5: a frame of one peak is a single number on each inlet: "
                                   "440 Hz attacks on slot 0"),
    ],
    "attributes": [
        ("numvoices", "voices in use, up to the box's argument (maxnumvoices, fixed at creation)"),
        ("prioritisedvoices", "with more tracks than voices: lowest frequencies or loudest "
                              "magnitudes sound"),
        ("mintracklen", "frames a track must last to sound: fewer spurious voices, "
                        "mintracklen - 1 frames of delay"),
        ("birthlowthreshold", "dB below the frame's loudest peak a new track must pass, at 0 Hz"),
        ("birthhighthreshold", "the same towards high frequencies"),
        ("trackmagrange", "how far (dB) a peak may be from a track's last and continue it"),
        ("trackfreqrange", "how far (Hz) a partial may move between frames and stay on its voice"),
        ("trackprob", "how readily a peak continues a track: higher joins more distant peaks"),
        ("warnings", "report out-of-range settings in the Max Console"),
    ],
}

KEEPER = {
    "name": "tarno.voicekeeper",
    "digest": "Allocate spectral peaks to a fixed bank of voices, keeping the voices steady",
    "swap": " With tarno.voiceallocator in this box the patch plays the same way.",
    "sustain": "2 sustain (it goes on, also through a short gap)",
    "states_note": " Frame 2 leaves out the 880 Hz peak for one frame.",
    "frames": [
        ("frame 1", "440 880", "0.5 0.25",
         "1: two peaks start two tracks: attack (1) on slots 0 and 1"),
        ("frame 2", "441", "0.5",
         "2: 880 Hz is missing: slot 1 holds its pitch, 6 dB quieter, still in sustain (2)"),
        ("frame 3", "441 879", "0.5 0.25",
         "3: it is back: slot 1 goes on in sustain, with no new attack"),
        ("frame 4", "0", "0",
         "4: no peaks: the voices hold for gap frames (click again), then release (3)"),
        ("one peak", "440", "0.4", "5: a frame of one peak is a single number on each inlet"),
    ],
    "attributes": [
        ("numvoices", "voices in use, up to the box's argument (maxnumvoices, fixed at creation)"),
        ("prioritisedvoices", "with more tracks than voices: lowest frequencies, loudest "
                              "magnitudes, or (the default here) loudest as heard, the "
                              "A-weighted level"),
        ("mintracklen", "frames a track must last to sound: fewer spurious voices, "
                        "mintracklen - 1 frames of delay"),
        ("birthlowthreshold", "dB below the frame's loudest peak a new track must pass, at 0 Hz"),
        ("birthhighthreshold", "the same towards high frequencies"),
        ("trackmagrange", "how far (dB) a peak may be from a track's last and continue it"),
        ("trackfreqrange", "how far (Hz) a partial may move between frames and stay on its voice"),
        ("trackprob", "how readily a peak continues a track: higher joins more distant peaks"),
        ("warnings", "report out-of-range settings in the Max Console"),
        ("hold", "a contender must outrank a sounding track this many frames in a row to take "
                 "its voice"),
        ("margin", "and, in the loudness orders, lead it by this many dB"),
        ("gap", "frames a voice holds, fading, for a partial that dropped out"),
        ("delay", "read-only: how many frames the voices follow the input (mintracklen - 1)"),
    ],
}


def main():
    for obj in (ALLOCATOR, KEEPER):
        text = json.dumps(help_patch(obj), indent="\t") + "\n"
        (HERE / f"{obj['name']}.maxhelp").write_text(text)
    text = json.dumps(voice_patch(), indent="\t") + "\n"
    (HERE / f"{VOICE}.maxpat").write_text(text)


if __name__ == "__main__":
    main()
