"""The theme tracks of tools/synth: one loop per level theme, 44100 Hz stereo, each over a minute.

A track is a list of sections of bars; a bar holds a chord (bass root and chord tones) and the
melody is made from a seeded motif over the chords, varied from section to section. Every
instrument renders each distinct note once (the cache), and notes that ring past the end of the
track wrap round to its start, so the loop has no seam. Only Python's standard library is used.
"""

import math
import random
import zlib

RATE = 44100
TAU = 2 * math.pi


def hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def lowpass(xs, cutoff):
    k = 1 - math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for x in xs:
        y += (x - y) * k
        out.append(y)
    return out


def env_adsr(n, attack, decay, sustain, release):
    a, d, r = max(1, int(attack * RATE)), max(1, int(decay * RATE)), max(1, int(release * RATE))
    out = []
    for i in range(n):
        if i < a:
            g = i / a
        elif i < a + d:
            g = 1 - (1 - sustain) * (i - a) / d
        else:
            g = sustain
        if i >= n - r:
            g *= (n - i) / r
        out.append(g)
    return out


def decay(n, rate):
    k = math.exp(-rate / RATE)
    g, out = 1.0, []
    for _ in range(n):
        out.append(g)
        g *= k
    return out


def wave(shape, f, n, duty=0.5, vibrato=0.0):
    """A raw oscillator; vibrato is a depth in semitones at 5 Hz, faded in over 0.3 s."""
    out = []
    p = 0.0
    step = f / RATE
    for i in range(n):
        if vibrato:
            t = i / RATE
            s = step * 2 ** (vibrato * math.sin(TAU * 5 * t) * min(1.0, t / 0.3) / 12)
        else:
            s = step
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "tri":
            v = 4 * abs(p - 0.5) - 1
        elif shape == "saw":
            v = 2 * p - 1
        else:
            v = (1.0 if p < duty else -1.0) - (2 * duty - 1)
        out.append(v)
        p = (p + s) % 1.0
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


# ---------------------------------------------------------------- instruments
# Each takes a midi note and a length in seconds and returns mono samples.

def pluck_lead(note, dur):
    n = int(dur * RATE)
    return mul(lowpass(wave("square", hz(note), n, 0.5, 0.08), 2600),
               env_adsr(n, 0.008, 0.09, 0.6, min(0.08, dur * 0.4)))


def flute(note, dur):
    n = int(dur * RATE)
    f = hz(note)
    body = [0.8 * a + 0.25 * b for a, b in zip(wave("sine", f, n, vibrato=0.12),
                                               wave("tri", 2 * f, n, vibrato=0.12))]
    return mul(body, env_adsr(n, 0.06, 0.1, 0.8, min(0.15, dur * 0.5)))


def bell(note, dur):
    n = int(dur * RATE)
    f = hz(note)
    body = [a + 0.4 * b + 0.2 * c for a, b, c in zip(wave("sine", f, n), wave("sine", 2.76 * f, n),
                                                     wave("sine", 5.4 * f, n))]
    return mul(mul(body, decay(n, 3.5)), env_adsr(n, 0.003, 0.01, 1, 0.05))


def pulse_lead(note, dur):
    n = int(dur * RATE)
    return mul(lowpass(wave("square", hz(note), n, 0.3, 0.05), 3200),
               env_adsr(n, 0.004, 0.06, 0.55, min(0.05, dur * 0.3)))


def square_arp(note, dur):
    n = int(dur * RATE)
    return mul(lowpass(wave("square", hz(note), n, 0.25), 2400), decay(n, 14))


def soft_arp(note, dur):
    n = int(dur * RATE)
    return mul(lowpass(wave("tri", hz(note), n), 3000), decay(n, 9))


def tri_bass(note, dur):
    n = int(dur * RATE)
    return mul(wave("tri", hz(note), n), env_adsr(n, 0.004, 0.05, 0.75, 0.03))


def saw_bass(note, dur):
    n = int(dur * RATE)
    return mul(lowpass(wave("saw", hz(note), n), 700), env_adsr(n, 0.003, 0.05, 0.6, 0.02))


def drone_bass(note, dur):
    n = int(dur * RATE)
    f = hz(note)
    body = [a + 0.5 * b for a, b in zip(wave("sine", f, n), wave("tri", f * 1.002, n))]
    return mul(lowpass(body, 500), env_adsr(n, 0.25, 0.2, 0.85, 0.3))


def saw_pad(note, dur):
    n = int(dur * RATE)
    f = hz(note)
    body = [a + b for a, b in zip(wave("saw", f * 0.997, n), wave("saw", f * 1.003, n))]
    return mul(lowpass(body, 1100), env_adsr(n, 0.35, 0.3, 0.7, 0.4))


def kick(rng):
    n = int(0.2 * RATE)
    p, out = 0.0, []
    for i in range(n):
        t = i / RATE
        p += (45 + 110 * math.exp(-t * 30)) / RATE
        out.append(math.sin(TAU * p) * math.exp(-t * 15))
    return out


def noise(n, rng):
    return [rng.uniform(-1, 1) for _ in range(n)]


def highpass(xs, cutoff):
    return [x - y for x, y in zip(xs, lowpass(xs, cutoff))]


def snare(rng):
    n = int(0.15 * RATE)
    body = mul(wave("tri", 185, n), decay(n, 30))
    hiss = mul(highpass(noise(n, rng), 1500), decay(n, 20))
    return [0.5 * b + 0.7 * h for b, h in zip(body, hiss)]


def hat(rng):
    n = int(0.05 * RATE)
    return mul(highpass(noise(n, rng), 6000), decay(n, 85))


def shaker(rng):
    n = int(0.08 * RATE)
    return mul(highpass(noise(n, rng), 4000), env_adsr(n, 0.02, 0.02, 0.6, 0.05))


def tom(rng):
    n = int(0.35 * RATE)
    p, out = 0.0, []
    for i in range(n):
        t = i / RATE
        p += (90 + 40 * math.exp(-t * 12)) / RATE
        out.append(math.sin(TAU * p) * math.exp(-t * 8))
    return out


def clank(rng):
    """A struck metal part: a few inharmonic partials and a burst of noise."""
    n = int(0.25 * RATE)
    ring = [a + 0.7 * b + 0.5 * c for a, b, c in zip(wave("sine", 587, n), wave("sine", 1243, n),
                                                     wave("sine", 1871, n))]
    burst = mul(highpass(noise(n, rng), 2500), decay(n, 60))
    return [0.4 * r * g + 0.6 * b for r, g, b in zip(ring, decay(n, 14), burst)]


def hiss(rng):
    """A puff of steam."""
    n = int(0.3 * RATE)
    return mul(lowpass(highpass(noise(n, rng), 2000), 6000), env_adsr(n, 0.05, 0.1, 0.5, 0.15))


def drip(rng):
    n = int(0.12 * RATE)
    p, out = 0.0, []
    base = rng.choice([1400, 1600, 1900, 2200])
    for i in range(n):
        t = i / RATE
        p += base * (1 + 1.5 * t) / RATE
        out.append(math.sin(TAU * p) * math.exp(-t * 40))
    return out


# ---------------------------------------------------------------- arrangement

class Bus:
    """One mono bus of the track, panned into the stereo mix at the end."""

    def __init__(self, n, pan, gain):
        self.xs = [0.0] * n
        self.pan, self.gain = pan, gain

    def add(self, src, at, gain=1.0):
        n = len(self.xs)
        start = int(round(at * RATE)) % n
        end = start + len(src)
        if end <= n:
            xs = self.xs
            for i, v in enumerate(src, start):
                xs[i] += v * gain
        else:
            for i, v in enumerate(src):
                self.xs[(start + i) % n] += v * gain


class Track:
    def __init__(self, bpm, bars, seed):
        self.beat = 60 / bpm
        self.bar = 4 * self.beat
        self.length = bars * self.bar
        self.n = int(round(self.length * RATE))
        self.rng = random.Random(seed)
        self.buses = []
        self.cache = {}

    def bus(self, pan, gain):
        b = Bus(self.n, pan, gain)
        self.buses.append(b)
        return b

    def note(self, bus, inst, note, at, dur, gain=1.0):
        key = (inst.__name__, note, round(dur, 5))
        if key not in self.cache:
            self.cache[key] = inst(note, dur)
        bus.add(self.cache[key], at, gain)

    def hit(self, bus, drum, at, gain=1.0, variants=3):
        """A drum hit, one of a few seeded takes of it so repeats are not identical."""
        key = (drum.__name__, self.rng.randrange(variants))
        if key not in self.cache:
            self.cache[key] = drum(random.Random(zlib.crc32(key[0].encode()) + key[1]))
        bus.add(self.cache[key], at, gain)

    def echo(self, src, dst, delay, gain):
        """Feeds a delayed copy of one bus into another (wrapping), for width."""
        d = int(delay * RATE)
        late = src.xs[-d:] + src.xs[:-d]
        dst.xs = [o + v * gain for o, v in zip(dst.xs, late)]

    def stereo(self, peak):
        left = [0.0] * self.n
        right = [0.0] * self.n
        for b in self.buses:
            gl = b.gain * math.cos((b.pan + 1) * math.pi / 4)
            gr = b.gain * math.sin((b.pan + 1) * math.pi / 4)
            left = [a + v * gl for a, v in zip(left, b.xs)]
            right = [a + v * gr for a, v in zip(right, b.xs)]
        top = max(max(abs(v) for v in left), max(abs(v) for v in right)) or 1.0
        k = peak / top
        return [v * k for v in left], [v * k for v in right]


def melody(rng, chords, scale, low, high, rhythms):
    """A seeded line over the chords: chord tones on the bar's strong beats, steps between.
    Returns per bar a list of (note or None, beats)."""
    bars = []
    prev = None
    for _, tones in chords:
        rhythm = rng.choice(rhythms)
        line = []
        pos = 0.0
        for beats in rhythm:
            if beats < 0:
                line.append((None, -beats))
                pos -= beats
                continue
            strong = pos in (0.0, 2.0)
            pool = [t + o for t in tones for o in (12, 24) if low <= t + o <= high]
            if not strong and prev is not None:
                pool = [s for s in scale if low <= s <= high and 0 < abs(s - prev) <= 4] or pool
            if prev is not None:
                pool.sort(key=lambda s: abs(s - prev))
                pool = pool[:3]
            prev = rng.choice(pool)
            line.append((prev, beats))
            pos += beats
        bars.append(line)
    return bars


def scale_notes(root, steps):
    out = []
    for octave in range(-1, 4):
        for s in steps:
            out.append(root + 12 * octave + s)
    return sorted(out)


MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)
DORIAN = (0, 2, 3, 5, 7, 9, 10)


def play_line(track, bus, inst, bars, start_bar, gain):
    for b, line in enumerate(bars):
        at = (start_bar + b) * track.bar
        for note, beats in line:
            if note is not None:
                track.note(bus, inst, note, at, beats * track.beat * 0.95, gain)
            at += beats * track.beat


def sections(track, form, parts, play):
    """Plays the named parts in `form` order; each part is a list of chord bars."""
    bar = 0
    for name in form:
        play(name, parts[name], bar)
        bar += len(parts[name])
    assert bar * track.bar == track.length


def meadow():
    t = Track(120, 32, 101)
    lead, arp, bass, drums, hats = (t.bus(-0.2, 0.30), t.bus(0.45, 0.12), t.bus(0, 0.5),
                                    t.bus(0, 0.55), t.bus(0.3, 0.12))
    C, Am, F, G, Em, Dm = ((48, (60, 64, 67)), (45, (57, 60, 64)), (41, (57, 60, 65)),
                           (43, (55, 59, 62)), (40, (55, 59, 64)), (38, (57, 62, 65)))
    parts = {"A": [C, Am, F, G] * 2, "B": [F, G, Em, Am, Dm, G, C, G], "C": [Am, F, C, G, Am, F, G, G]}
    rhythms = [(1, 0.5, 0.5, 1, 1), (2, 1, 1), (0.5, 0.5, 1, 0.5, 0.5, 1), (1.5, 0.5, 1, -1)]
    scale = scale_notes(60, MAJOR)
    lines = {k: melody(t.rng, v, scale, 67, 88, rhythms) for k, v in parts.items()}

    def play(name, chords, start):
        play_line(t, lead, pluck_lead, lines[name], start, 1.0)
        for b, (root, tones) in enumerate(chords):
            at = (start + b) * t.bar
            for k in range(8):
                t.note(bass, tri_bass, root + (12 if k % 2 else 0), at + k * t.beat / 2, t.beat * 0.45)
            for k in range(16):
                t.note(arp, square_arp, tones[(0, 1, 2, 1)[k % 4]] + (12 if k >= 8 else 0),
                       at + k * t.beat / 4, t.beat / 4)
            for beat in range(4):
                if beat % 2 == 0:
                    t.hit(drums, kick, at + beat * t.beat, 1.0)
                else:
                    t.hit(drums, snare, at + beat * t.beat, 0.55)
            for k in range(8):
                t.hit(hats, hat, at + k * t.beat / 2, 1.0 if k % 2 == 0 else 0.6)

    sections(t, "ABAC", parts, play)
    t.echo(lead, arp, t.beat * 0.75, 0.35)
    return t.stereo(0.7)


def mountains():
    t = Track(100, 28, 202)
    lead, pad_l, pad_r, bass, perc = (t.bus(-0.3, 0.32), t.bus(-0.7, 0.10), t.bus(0.7, 0.10),
                                      t.bus(0, 0.45), t.bus(0.35, 0.10))
    D, G, A, Bm, Em, Fsm = ((38, (62, 66, 69)), (43, (62, 67, 71)), (45, (61, 64, 69)),
                            (47, (62, 66, 71)), (40, (59, 64, 67)), (42, (61, 66, 69)))
    parts = {"A": [D, G, D, A, Bm, G, D, A], "B": [G, A, Fsm, Bm, Em, A, D, D],
             "C": [Bm, G, A, D]}
    rhythms = [(2, 1, 1), (1, 1, 2), (3, 1), (1.5, 0.5, 2), (2, -1, 1)]
    scale = scale_notes(62, MAJOR)
    lines = {k: melody(t.rng, v, scale, 69, 88, rhythms) for k, v in parts.items()}

    def play(name, chords, start):
        play_line(t, lead, flute, lines[name], start, 1.0)
        for b, (root, tones) in enumerate(chords):
            at = (start + b) * t.bar
            for i, tone_ in enumerate(tones):
                t.note(pad_l if i % 2 == 0 else pad_r, saw_pad, tone_, at, t.bar * 1.05)
            t.note(bass, tri_bass, root, at, t.beat * 1.9)
            t.note(bass, tri_bass, root + 7, at + 2 * t.beat, t.beat * 1.9)
            for k in range(8):
                t.hit(perc, shaker, at + k * t.beat / 2, 1.0 if k % 2 == 0 else 0.5)

    sections(t, "ABAC", parts, play)
    t.echo(lead, pad_r, t.beat, 0.3)
    return t.stereo(0.7)


def cave():
    t = Track(84, 22, 303)
    lead, echo_bus, bass, perc, drips = (t.bus(-0.25, 0.34), t.bus(0.6, 0.34), t.bus(0, 0.55),
                                         t.bus(0, 0.35), t.bus(0.5, 0.10))
    Am, F, Dm, E, G, C = ((45, (57, 60, 64)), (41, (57, 60, 65)), (38, (57, 62, 65)),
                          (40, (56, 59, 64)), (43, (55, 59, 62)), (48, (55, 60, 64)))
    parts = {"A": [Am, F, Dm, E] * 2, "B": [F, G, C, Am, Dm, E], "C": [Am, Dm, E, E] * 2}
    rhythms = [(2, 2), (1, 1, -2), (3, 1), (-1, 1, 2), (2, -2)]
    scale = scale_notes(57, MINOR)
    lines = {k: melody(t.rng, v, scale, 64, 84, rhythms) for k, v in parts.items()}

    def play(name, chords, start):
        play_line(t, lead, bell, lines[name], start, 1.0)
        for b, (root, tones) in enumerate(chords):
            at = (start + b) * t.bar
            t.note(bass, drone_bass, root - 12, at, t.bar * 1.02)
            t.note(bass, soft_arp, tones[0] - 12, at + 2.5 * t.beat, t.beat, 0.5)
            t.hit(perc, tom, at, 1.0)
            t.hit(perc, tom, at + 2.75 * t.beat, 0.5)
            for _ in range(2):
                t.hit(drips, drip, at + t.rng.randrange(16) * t.beat / 4, 1.0, variants=4)

    sections(t, "ABC", parts, play)
    t.echo(lead, echo_bus, t.beat * 1.5, 0.35)
    return t.stereo(0.7)


def factory():
    t = Track(132, 36, 404)
    lead, bass, drums, metal, steam = (t.bus(-0.2, 0.26), t.bus(0, 0.45), t.bus(0, 0.55),
                                       t.bus(0.45, 0.18), t.bus(-0.5, 0.08))
    Em, D, C, Bm, A, G = ((40, (59, 64, 67)), (38, (57, 62, 66)), (36, (55, 60, 64)),
                          (35, (54, 59, 62)), (33, (57, 61, 64)), (43, (55, 59, 62)))
    parts = {"A": [Em, D, C, D] * 2, "B": [Em, G, A, Bm, C, D, Em, Em], "C": [A, C, D, Em]}
    rhythms = [(0.5, 0.5, 1, 0.5, 0.5, 1), (1, 0.5, 0.5, 2), (0.5, 0.5, 0.5, 0.5, 1, -1),
               (1.5, 0.5, 1, 1)]
    scale = scale_notes(64, DORIAN)
    lines = {k: melody(t.rng, v, scale, 64, 86, rhythms) for k, v in parts.items()}
    ostinato = (0, 12, 0, 7, 0, 12, 10, 7)

    def play(name, chords, start):
        if name != "A" or start > 0:
            play_line(t, lead, pulse_lead, lines[name], start, 1.0)
        for b, (root, _) in enumerate(chords):
            at = (start + b) * t.bar
            for k in range(16):
                t.note(bass, saw_bass, root + ostinato[k % 8], at + k * t.beat / 4, t.beat * 0.22)
            for beat in range(4):
                t.hit(drums, kick if beat % 2 == 0 else snare, at + beat * t.beat,
                      1.0 if beat % 2 == 0 else 0.5)
            for k in (1, 3, 6):
                t.hit(metal, clank, at + k * t.beat / 2, 1.0 if k == 3 else 0.6)
            if b % 2 == 1:
                t.hit(steam, hiss, at + 3.5 * t.beat, 1.0)

    sections(t, "AABAC", parts, play)
    return t.stereo(0.7)


TRACKS = {"music_meadow.ogg": meadow, "music_mountains.ogg": mountains, "music_cave.ogg": cave,
          "music_factory.ogg": factory}
