#!/usr/bin/env python3
"""Writes tarno-partials.wav, the sound the help patches play through
tarno.peaks~ and the voice objects (Max and Pd): three seconds of partials
made here, so the package ships nobody's recording.

Seven partials, each a sine with its own frequency path and a smooth
envelope: a note on 220 Hz with vibrato (four harmonics), a tone gliding
up from 1 kHz with its octave, and a short high one. They start and stop at
different times, so the voices show every state, and the last 0.4 s are
silent, so the voices release before the file ends. Mono, 16-bit, 44.1 kHz.
The output is the same on every run; run it again
(python3 package/help/make_sound.py) only to change the sound.
"""

import math
import pathlib
import struct
import wave

HERE = pathlib.Path(__file__).resolve().parent
RATE = 44100
SECONDS = 3.0
PEAK = 0.7  # the loudest sample, as a fraction of full scale
ATTACK_SEC = 0.02
RELEASE_SEC = 0.08


def vibrato(f0_hz, depth, rate_hz, onset_sec):
    return lambda t: f0_hz * (1.0 + depth * math.sin(2.0 * math.pi * rate_hz * (t - onset_sec)))


def glide(from_hz, to_hz, onset_sec, end_sec):
    return lambda t: from_hz * (to_hz / from_hz) ** min(1.0, max(0.0, (t - onset_sec) /
                                                               (end_sec - onset_sec)))


def steady(f_hz):
    return lambda t: f_hz


# (onset s, end s, frequency (Hz) against time, amplitude)
PARTIALS = [(0.10, 2.30, vibrato(220.0 * h, 0.006, 5.0, 0.10), a)
            for h, a in ((1, 0.30), (2, 0.15), (3, 0.10), (4, 0.075))]
PARTIALS += [(0.90, 2.60, glide(1000.0, 1500.0, 0.90, 2.60), 0.12),
             (0.90, 2.60, glide(2000.0, 3000.0, 0.90, 2.60), 0.05),
             (1.60, 2.00, steady(1760.0), 0.06)]


def envelope(t, onset_sec, end_sec):
    """Raised-cosine ramps at both ends, so no partial clicks."""
    if t < onset_sec or t > end_sec:
        return 0.0
    rise = min(1.0, (t - onset_sec) / ATTACK_SEC)
    fall = min(1.0, (end_sec - t) / RELEASE_SEC)
    return 0.25 * (1.0 - math.cos(math.pi * rise)) * (1.0 - math.cos(math.pi * fall))


def render():
    count = round(SECONDS * RATE)
    mix = [0.0] * count
    for onset, end, freq_of, amp in PARTIALS:
        phase = 0.0
        for n in range(count):
            t = n / RATE
            level = envelope(t, onset, end)
            if level > 0.0:
                mix[n] += amp * level * math.sin(phase)
            phase += 2.0 * math.pi * freq_of(t) / RATE
    scale = PEAK / max(abs(x) for x in mix)
    return [round(32767 * x * scale) for x in mix]


def main():
    samples = render()
    with wave.open(str(HERE / "tarno-partials.wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack(f"<{len(samples)}h", *samples))


if __name__ == "__main__":
    main()
