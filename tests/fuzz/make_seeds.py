#!/usr/bin/env python3
"""Writes the seed corpus of tarno_fuzz_host into corpus/ beside this file.

Each seed is a short script in the fuzzer's byte language (see
HostScriptFuzzer.cpp: one operation byte, then its operands). The indices
below are positions in the fuzzer's tables; keep them in step with it.
"""
import os

def L(i): return [0, i]          # a long from kLongs
def D(i): return [2, i]          # a double from kDoubles
def S(i): return [4, i]          # a symbol from kSymbols
def M(a, b): return [5, a, b]    # a small musical number: a * 25 + b / 256

def atoms(*items):
    out = [len(items)]
    for a in items:
        out += a
    return out

def create(*items): return [0] + atoms(*items)
def create_keeper(*items): return [12] + atoms(*items)
def destroy(obj=0): return [1, obj]
def lst(obj, inlet, *items): return [2, obj, inlet, 0] + atoms(*items)
def long_list(obj, inlet, length_index, *pattern):
    return [2, obj, inlet, 225, length_index] + atoms(*pattern)
def spread_list(obj, inlet, length_index, step):
    return [2, obj, inlet, 224, length_index, step]
def frames(obj, partials, base, count, mag): return [3, obj, partials, base, count - 1, mag]
def attr(obj, name, *items): return [4, obj, name] + atoms(*items)
def msg(obj, inlet, selector, *items): return [5, obj, inlet, selector] + atoms(*items)
def dsp(obj=0): return [6, obj]
def getattr_(obj, name): return [7, obj, 1, name]
def connect(obj, to, outlet, inlet): return [8, obj, to, outlet, inlet]
def assist(obj): return [9, obj, 1, 1, 0, 12]
def text(obj, inlet, s):
    b = s.encode()
    return [10, obj, len(b)] + list(b) + [inlet]
def long_text(obj, inlet, length_index, s):
    b = s.encode()
    return [10, obj, 250, length_index, len(b)] + list(b) + [inlet]
def create_peaks(*items): return [24] + atoms(*items)
# Audio into the analyser: rate and vector from their tables, then a sound
# of (hi * 32 + lo) samples: kind 0 silence, 1 sines, 2 noise, 3 sines with
# samples from kDoubles among them; amp an index into kDoubles.
def play(obj, rate, vector, hi, lo, kind, freq, amp, noise=1):
    return [6, obj, rate, vector, hi, lo, kind, freq, amp, noise]
def big_frames(obj, partials_index, base, count, mag):
    return [3, obj, 254, partials_index, base, count - 1, mag]

seeds = {
    "frames-8-voices": create(L(5), S(7), L(4)) + frames(0, 12, 50, 40, 200)
        + msg(0, 0, 0) + frames(0, 12, 50, 10, 200) + msg(0, 0, 1) + msg(0, 0, 2),
    "attributes-non-finite": create(L(7)) + attr(0, 8, D(20)) + attr(0, 6, D(18))
        + attr(0, 3, D(19)) + attr(0, 0, D(15)) + attr(0, 5, L(15)) + attr(0, 2, S(21))
        + attr(0, 9, L(2)) + attr(0, 7, D(22)) + attr(0, 0) + frames(0, 9, 30, 8, 128),
    "creation-arguments": create(L(14), S(3), L(15), S(2), D(20)) + destroy()
        + create(S(18), S(13), S(14), L(1)) + create(D(22), S(7), D(18), S(10))
        + frames(0, 3, 10, 4, 250) + frames(1, 3, 10, 4, 250),
    "long-lists": create(L(7)) + long_list(0, 1, 1, M(0, 128)) + lst(0, 0, M(20, 0), M(40, 0))
        + spread_list(0, 0, 4, 7) + lst(0, 1) + spread_list(0, 1, 0, 3),
    "unequal-lists": create(L(5)) + lst(0, 1, D(4), D(4), D(4), D(4), D(4), D(4))
        + lst(0, 0, D(5)) + lst(0, 1, D(2)) + lst(0, 0, D(5), D(6), D(7), D(8), D(20)),
    "messages": create(L(4)) + msg(0, 0, 0, L(1), S(18)) + msg(0, 1, 1, D(2)) + msg(0, 0, 19)
        + msg(0, 0, 20, S(19)) + msg(0, 0, 12) + msg(0, 0, 14) + msg(0, 0, 9, L(2)) + msg(0, 0, 3)
        + text(0, 0, "clear 1 2 %s") + text(0, 1, "list 440. 0.5 \"%n\"") + assist(0),
    "feedback-and-audio": create(L(4)) + create(L(3)) + connect(0, 0, 0, 0) + connect(0, 1, 1, 0)
        + connect(1, 0, 0, 1) + frames(0, 6, 40, 6, 100) + dsp() + frames(1, 6, 40, 6, 100)
        + msg(0, 0, 0) + destroy(0) + frames(0, 6, 40, 3, 100),
    "echo-into-both-inlets": create(L(3)) + connect(0, 0, 0, 0) + connect(0, 0, 0, 1)
        + connect(0, 2, 0, 0) + msg(0, 0, 0) + frames(0, 4, 40, 2, 100) + msg(0, 1, 0),
    "many-objects": create(L(7)) + create(L(2)) + create() + create(L(8)) + frames(2, 20, 9, 3, 90)
        + destroy(1) + dsp() + destroy(0) + create(L(3)) + frames(1, 20, 9, 3, 90) + getattr_(0, 1)
        + getattr_(0, 10),
    # Crowded shapes: 32,767 equal peaks, then twice 32,767 peaks 1 Hz
    # apart, so that every track wants the same few peaks; and a NaN
    # trackProb, with which no pair can be accepted, over the same spread.
    "equal-then-spread": create(L(5)) + long_list(0, 1, 0, M(0, 128)) + long_list(0, 0, 0, D(5))
        + long_list(0, 1, 0, M(0, 128)) + spread_list(0, 0, 0, 0) + spread_list(0, 0, 0, 0),
    # 32,767 tracks on one frequency spread over 90 dB (magnitudes 1 to
    # 32,767, most of them crowded near the top), then the same frequency
    # with every magnitude 256 times larger: the crowd of tracks near the
    # top all want the few peaks at their levels.
    "level-bands": create(L(5)) + spread_list(0, 1, 0, 0) + long_list(0, 0, 0, D(5))
        + spread_list(0, 1, 0, 255) + long_list(0, 0, 0, D(5))
        + spread_list(0, 1, 0, 0) + long_list(0, 0, 0, D(5)),
    "nan-trackprob": create(L(5), S(10), D(20)) + long_list(0, 1, 0, M(0, 128))
        + spread_list(0, 0, 0, 0) + spread_list(0, 0, 0, 0) + attr(0, 8, D(21))
        + spread_list(0, 0, 0, 0),
    # The keeper beside the allocator: its own attributes (hold, margin,
    # gap, delay), frames with dropouts, and the allocator's lists fed into it.
    "keeper-and-allocator": create_keeper(L(5), S(7), L(4)) + create(L(4))
        + attr(0, 12, L(1)) + attr(0, 13, D(20)) + attr(0, 14, L(15)) + getattr_(0, 15)
        + attr(0, 2, L(2)) + frames(0, 12, 50, 20, 200) + lst(0, 1) + lst(0, 0)
        + frames(0, 12, 50, 5, 200) + connect(1, 0, 0, 0) + connect(1, 1, 0, 1)
        + frames(1, 8, 30, 6, 150) + dsp() + msg(0, 0, 0) + frames(0, 40, 20, 8, 60),
    # Peaks no voice may take: infinite and negative frequencies, infinite
    # magnitudes, NaN, and numbers below a double's range as text; each
    # beside good peaks, on both objects.
    "bad-peaks": create(L(5), S(7), L(3)) + create_keeper(L(4))
        + lst(0, 1, D(4), D(18), D(4), D(4), D(20)) + lst(0, 0, D(18), D(28), D(5), D(6), D(20))
        + lst(0, 1, D(18), D(4), D(19), D(4)) + lst(0, 0, D(5), D(19), D(6), D(29))
        + text(0, 1, "0.5 1e400 0.25 1e-400") + text(0, 0, "440 1e-400 -100 880")
        + lst(1, 1, D(4), D(18), D(20), D(4)) + lst(1, 0, D(28), D(5), D(5), D(18))
        + text(1, 1, "1e-400 0.5 -1e400 0.5") + text(1, 0, "-1e-400 220 1e400 -440")
        + frames(0, 8, 40, 4, 120) + frames(1, 8, 40, 4, 120),
    # The analyser wired into the allocator: sound at several rates and
    # vector sizes, its window and peak count changed between runs, bad
    # samples (NaN, infinities, denormals, huge values) and loud noise.
    "analyser-into-allocator": create_peaks(S(28), D(31), S(29), L(7)) + create(L(5))
        + connect(0, 1, 0, 0) + connect(0, 1, 1, 1) + play(0, 0, 0, 200, 0, 1, 20, 4)
        + attr(0, 16, L(4)) + attr(0, 20, L(6)) + play(0, 1, 2, 100, 5, 3, 60, 4, 7)
        + attr(0, 17, D(20)) + attr(0, 23, D(19)) + msg(0, 0, 0) + play(0, 2, 3, 255, 31, 2, 9, 15)
        + getattr_(0, 24) + destroy(0) + frames(0, 6, 40, 3, 100),
    # Long lines: box texts and messages of thousands of atoms, and one
    # number of 16,384 digits; then frames of thousands of peaks.
    "long-lines": create(L(4)) + long_text(0, 1, 1, "0.5 ") + long_text(0, 0, 1, "440. 1e-400 ")
        + long_text(0, 0, 2, "9") + long_text(0, 0, 1, "clear @numvoices 3 ")
        + big_frames(0, 1, 10, 2, 90) + big_frames(0, 0, 60, 8, 30),
    # A long script: many boxes, frames and attribute changes in turn.
    "long-script": create(L(6)) + create_keeper(L(6)) + sum(
        (frames(i % 2, 4 + i % 30, 10 + i, 2 + i % 5, 40 + i) + attr(i % 2, i % 11, L(i % 16))
         + msg(i % 2, 0, i % 3) for i in range(120)), []),
    # Found by the fuzzer, kept as it was: lists of thousands of peaks
    # crowded within one another's frequency reach, which once took the
    # matching tens of seconds.
    "crowded-levels": list(bytes.fromhex(
        "000002fafbf80008000000010800020000ff747200000001080002000000020000ff747281818181818181"
        "818181818181818181818181818181818181818181818181818181818181818161636b700e0000010003ff")),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes(b % 256 for b in data))
