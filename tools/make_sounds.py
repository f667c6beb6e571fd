#!/usr/bin/env python3
"""Synthesises the game's sound effects into content/sounds/*.wav (mono, 16-bit).

Every sound is made here from sine waves, noise and envelopes; nothing is sampled. Each one starts and ends at
silence through short raised-cosine fades (no clicks), and all are brought to the same loudness: the RMS of
their loudest 50 ms is set to TARGET_DBFS, unless that would push the peak above PEAK_DBFS, in which case the
peak decides. The game sets the relative volumes when it plays them.

Each is stored at the lowest sample rate that keeps all it has (the web build downloads them): the bright crack
of the snap and the high partials of the tick and chime at 24 kHz, the rest at 16 kHz. The mixer resamples.

    python3 tools/make_sounds.py          # writes the files and prints their length, size, peak and loudness
"""

import math
import os
import random
import struct
import wave

RATE = 48000  # of the sound being made: set per sound from SOUNDS below
TARGET_DBFS = -14.0   # RMS of the loudest 50 ms window
PEAK_DBFS = -3.0      # no sample louder than this
FADE_IN = 0.003       # seconds
FADE_OUT = 0.012      # seconds

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(dst, src, at_seconds=0.0, gain=1.0):
    start = int(round(at_seconds * RATE))
    if len(dst) < start + len(src):
        dst.extend([0.0] * (start + len(src) - len(dst)))
    for i, s in enumerate(src):
        dst[start + i] += s * gain
    return dst


def tone(freq, seconds, partials=((1, 1.0),), decay=6.0, attack=0.004, freq_end=None, vibrato=0.0):
    """A tone with the given (multiple, gain) partials, an exponential decay (per second) and an optional
    glide to `freq_end`."""
    n = int(round(seconds * RATE))
    out = []
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq if freq_end is None else freq * (freq_end / freq) ** (t / seconds)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(2 * math.pi * 6.0 * t)
        env = math.exp(-decay * t) * min(1.0, t / attack if attack > 0 else 1.0)
        s = 0.0
        for k, (mult, g) in enumerate(partials):
            phases[k] += 2 * math.pi * f * mult / RATE
            # Higher partials die away faster, as on a struck bar.
            s += g * math.sin(phases[k]) * math.exp(-decay * (mult - 1) * 0.35 * t)
        out.append(s * env)
    return out


def noise(seconds, seed, decay=20.0, lowpass=0.5, highpass=0.0):
    """White noise through one-pole low- and high-pass filters (coefficients 0..1), decaying."""
    rng = random.Random(seed)
    n = int(round(seconds * RATE))
    out, lp, hp_prev_in, hp = [], 0.0, 0.0, 0.0
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        lp += lowpass * (x - lp)
        y = lp
        if highpass > 0:
            hp = highpass * (hp + y - hp_prev_in)
            hp_prev_in = y
            y = hp
        out.append(y * math.exp(-decay * i / RATE))
    return out


def fade(samples):
    n_in = max(1, int(FADE_IN * RATE))
    n_out = max(1, int(FADE_OUT * RATE))
    n = len(samples)
    for i in range(min(n_in, n)):
        samples[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(min(n_out, n)):
        samples[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    samples[0] = 0.0
    samples[-1] = 0.0
    return samples


def remove_dc(samples):
    mean = sum(samples) / len(samples)
    return [s - mean for s in samples]


def loudest_rms(samples, window=0.05):
    w = int(window * RATE)
    if len(samples) <= w:
        return math.sqrt(sum(s * s for s in samples) / len(samples))
    acc = sum(s * s for s in samples[:w])
    best = acc
    for i in range(w, len(samples)):
        acc += samples[i] * samples[i] - samples[i - w] * samples[i - w]
        best = max(best, acc)
    return math.sqrt(max(best, 0.0) / w)


def normalise(samples):
    rms = loudest_rms(samples)
    peak = max(abs(s) for s in samples)
    gain = min(10 ** (TARGET_DBFS / 20) / rms, 10 ** (PEAK_DBFS / 20) / peak)
    return [s * gain for s in samples]


# ---- the sounds


def tick():
    """A rope catching a post: a short, dry wooden knock."""
    s = tone(1850, 0.07, partials=((1, 1.0), (2.76, 0.35)), decay=70.0, attack=0.001)
    return mix_into(s, noise(0.02, seed=1, decay=220.0, lowpass=0.35), 0.0, 0.25)


def chime():
    """A capture: two bell strikes a fifth apart, the second a little later. The game raises the pitch with
    the share won."""
    bell = ((1, 1.0), (2.0, 0.45), (3.01, 0.2), (4.16, 0.08))
    s = tone(784.0, 0.75, partials=bell, decay=5.5, attack=0.002)        # G5
    return mix_into(s, tone(1174.7, 0.65, partials=bell, decay=6.0, attack=0.002), 0.07, 0.8)  # D6


def snap():
    """A rope cut: a bright crack of noise over a fast falling twang."""
    s = noise(0.22, seed=2, decay=28.0, lowpass=0.8, highpass=0.9)
    return mix_into(s, tone(900, 0.22, partials=((1, 1.0), (2, 0.3)), decay=16.0, attack=0.001,
                            freq_end=180), 0.0, 0.9)


def fall():
    """An elimination: a soft whoop falling an octave and a half, with a bump at the end."""
    s = tone(620, 0.55, partials=((1, 1.0), (2, 0.15)), decay=2.5, attack=0.02, freq_end=190, vibrato=0.02)
    return mix_into(s, tone(95, 0.18, decay=22.0, attack=0.002), 0.5, 0.9)


def win():
    """A win: a rising major arpeggio ending on a held chord."""
    notes = (523.25, 659.25, 783.99, 1046.5)  # C5 E5 G5 C6
    voice = ((1, 1.0), (2, 0.3), (3, 0.12))
    s = []
    for k, f in enumerate(notes):
        mix_into(s, tone(f, 0.9 - 0.11 * k, partials=voice, decay=4.0 if k == 3 else 7.0, attack=0.004),
                 0.11 * k, 0.7 if k < 3 else 0.9)
    return mix_into(s, tone(659.25, 0.55, partials=voice, decay=4.5), 0.33, 0.35)


def fail():
    """A fail: three slow falling notes in a minor key, mellow."""
    notes = (392.0, 311.13, 261.63)  # G4 Eb4 C4
    voice = ((1, 1.0), (3, 0.11), (5, 0.04))  # odd partials: a soft, hollow tone
    s = []
    for k, f in enumerate(notes):
        mix_into(s, tone(f, 0.5 if k < 2 else 0.8, partials=voice, decay=4.0 if k < 2 else 2.8, attack=0.01,
                         freq_end=f * (0.985 if k == 2 else 1.0)), 0.2 * k, 1.0)
    return s


def tap():
    """A button: a small soft pop."""
    return tone(660, 0.06, partials=((1, 1.0), (2, 0.2)), decay=60.0, attack=0.002, freq_end=520)


# Name: (maker, sample rate). 16 kHz carries partials up to 8 kHz, 24 kHz up to 12 kHz.
SOUNDS = {"tick": (tick, 24000), "chime": (chime, 24000), "snap": (snap, 24000), "fall": (fall, 16000),
          "win": (win, 16000), "fail": (fail, 16000), "tap": (tap, 16000)}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def main():
    global RATE
    os.makedirs(OUT, exist_ok=True)
    for name, (make, rate) in SOUNDS.items():
        RATE = rate
        samples = fade(normalise(remove_dc(make())))
        path = os.path.join(OUT, name + ".wav")
        write_wav(path, samples)
        print(f"{name:6s} {len(samples) / RATE:5.2f} s at {RATE // 1000} kHz  {os.path.getsize(path):6d} bytes  "
              f"peak {db(max(abs(s) for s in samples)):6.1f} dBFS  "
              f"loudest 50 ms {db(loudest_rms(samples)):6.1f} dBFS RMS")


if __name__ == "__main__":
    main()
