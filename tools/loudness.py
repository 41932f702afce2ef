#!/usr/bin/env python3
"""Measures how loud a recording of the game is: integrated loudness in LUFS (K-weighted and
gated, as broadcast and streaming loudness is measured), the loudest momentary (400 ms) and
short-term (3 s) loudness, the sample peak, the clipped samples, and the level of each second.

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/play.raw timeout 75 \\
        xvfb-run -a -s "-screen 0 1280x720x24" build/release/wavebreak --autoplay --seed 1
    python3 tools/loudness.py /tmp/play.raw --skip 10 --seconds 60

A file ending in .wav is read as a WAV file (16-bit PCM); anything else as raw interleaved
signed 16-bit little-endian samples (what SDL's disk audio driver writes for the game's mix) at
--rate Hz with --channels channels. --json prints the figures as one JSON object.

The loudness: every channel through the K-weighting (a high shelf of about +4 dB above 2 kHz,
then a high-pass at about 38 Hz), mean squares over blocks of 400 ms every 100 ms, a block's
loudness -0.691 + 10 log10 of the sum of its channels' mean squares; blocks under -70 LUFS are
left out, then those more than 10 LU under the loudness of the rest, and the integrated
loudness is that of the blocks kept. Uses numpy when it can be imported (Debian's
python3-numpy) and plain Python otherwise (--plain forces it), with the same result.
"""
import argparse
import json
import math
import os
import struct
import sys
import wave

# The K-weighting's two stages as analog prototypes: centre or corner frequency (Hz), quality
# and the shelf's gain (dB). Made into filters at the recording's rate, they give at 48 kHz the
# coefficients the measurement is defined by.
SHELF_HZ, SHELF_Q, SHELF_DB = 1681.974450955533, 0.7071752369554196, 3.999843853973347
HIGHPASS_HZ, HIGHPASS_Q = 38.13547087602444, 0.5003270373238773

BLOCK_SECONDS = 0.4       # a momentary block
STEP_SECONDS = 0.1        # blocks start this often (75 % overlap)
SHORT_TERM_SECONDS = 3.0  # the short-term window
ABSOLUTE_GATE = -70.0     # LUFS
RELATIVE_GATE = -10.0     # LU under the loudness of the blocks over the absolute gate
OFFSET = -0.691           # dB: puts a 997 Hz sine's loudness at its level


def k_weighting(rate):
    """The two biquads ((b0, b1, b2), (1, a1, a2)) of the K-weighting at `rate` Hz."""
    k = math.tan(math.pi * SHELF_HZ / rate)
    vh = 10 ** (SHELF_DB / 20)  # the shelf's gain above it
    vb = vh ** 0.4996667741545416  # and at its corner: about the square root of that
    a0 = 1 + k / SHELF_Q + k * k
    shelf = ((vh + vb * k / SHELF_Q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / SHELF_Q + k * k) / a0), \
            (1.0, 2 * (k * k - 1) / a0, (1 - k / SHELF_Q + k * k) / a0)
    k = math.tan(math.pi * HIGHPASS_HZ / rate)
    a0 = 1 + k / HIGHPASS_Q + k * k
    highpass = (1.0, -2.0, 1.0), (1.0, 2 * (k * k - 1) / a0, (1 - k / HIGHPASS_Q + k * k) / a0)
    return shelf, highpass


def read(path, rate, channels):
    """(rate, channels, the interleaved samples as ints); a WAV file's own rate and channels."""
    if path.lower().endswith(".wav"):
        with wave.open(path, "rb") as w:
            if w.getsampwidth() != 2:
                raise ValueError(f"{path}: {8 * w.getsampwidth()}-bit samples; only 16-bit PCM is read")
            rate, channels = w.getframerate(), w.getnchannels()
            data = w.readframes(w.getnframes())
    else:
        with open(path, "rb") as f:
            data = f.read()
    usable = len(data) - len(data) % (2 * channels)
    count = usable // 2
    if count == 0:
        raise ValueError(f"{path}: no whole frame of {channels} channels of 16-bit samples")
    return rate, channels, struct.unpack(f"<{count}h", data[:usable])


def step_energies_plain(samples, channels, step, stages):
    """Per channel, the sum of the K-weighted samples' squares over each step of `step` frames;
    and over every channel together, the plain samples' squares per step."""
    steps = len(samples) // channels // step
    weighted = []
    for c in range(channels):
        (b0, b1, b2), (_, a1, a2) = stages[0]
        (c0, c1, c2), (_, d1, d2) = stages[1]
        x1 = x2 = y1 = y2 = z1 = z2 = 0.0
        sums, total, left = [], 0.0, step
        for s in samples[c:steps * step * channels:channels]:
            v = s / 32768.0
            y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            z = c0 * y + c1 * y1 + c2 * y2 - d1 * z1 - d2 * z2
            x2, x1, y2, y1, z2, z1 = x1, v, y1, y, z1, z
            total += z * z
            left -= 1
            if left == 0:
                sums.append(total)
                total, left = 0.0, step
        weighted.append(sums)
    plain = []
    for k in range(steps):
        part = samples[k * step * channels:(k + 1) * step * channels]
        plain.append(sum(s * s for s in part) / (32768.0 * 32768.0))
    return weighted, plain


def step_energies_numpy(np, samples, channels, step, stages):
    """The same with numpy: each channel convolved with the K-weighting's impulse response through
    the FFT. The response is cut at 2^16 frames, by which its two stages (time constants of a few
    milliseconds) have died away far below the samples' resolution."""
    steps = len(samples) // channels // step
    frames = steps * step
    raw = np.asarray(samples[:frames * channels], dtype=np.float64).reshape(frames, channels) / 32768.0
    length = min(frames, 1 << 16)
    impulse = [0.0] * length
    impulse[0] = 1.0
    for (b0, b1, b2), (_, a1, a2) in stages:
        x1 = x2 = y1 = y2 = 0.0
        for i, v in enumerate(impulse):
            y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, y
            impulse[i] = y
    n = 1 << (frames + length - 1).bit_length()
    response = np.fft.rfft(np.asarray(impulse), n)
    weighted = []
    for c in range(channels):
        y = np.fft.irfft(np.fft.rfft(raw[:, c], n) * response, n)[:frames]
        weighted.append((y * y).reshape(steps, step).sum(axis=1).tolist())
    plain = (raw * raw).reshape(steps, step * channels).sum(axis=1).tolist()
    return weighted, plain


def measure(samples, rate, channels, use_numpy=True):
    """The figures of interleaved 16-bit samples (a sequence of ints) as a dict."""
    np = None
    if use_numpy:
        try:
            import numpy as np
        except ImportError:
            np = None
    step = round(STEP_SECONDS * rate)
    per_block = round(BLOCK_SECONDS / STEP_SECONDS)
    per_short = round(SHORT_TERM_SECONDS / STEP_SECONDS)
    stages = k_weighting(rate)
    if np is not None:
        weighted, plain = step_energies_numpy(np, samples, channels, step, stages)
    else:
        weighted, plain = step_energies_plain(samples, channels, step, stages)
    steps = len(plain)

    def loudness(first, count):
        power = sum(sum(w[first:first + count]) for w in weighted) / (count * step)
        return (OFFSET + 10 * math.log10(power) if power > 0 else -math.inf), power

    blocks = [loudness(k, per_block) for k in range(steps - per_block + 1)]
    kept = [b for b in blocks if b[0] > ABSOLUTE_GATE]
    integrated = -math.inf
    if kept:
        ungated = OFFSET + 10 * math.log10(sum(b[1] for b in kept) / len(kept))
        kept = [b for b in kept if b[0] > ungated + RELATIVE_GATE]
        if kept:
            integrated = OFFSET + 10 * math.log10(sum(b[1] for b in kept) / len(kept))
    short_term = [loudness(k, per_short)[0] for k in range(steps - per_short + 1)]

    # Each whole second's RMS over every channel together, in dB below full scale.
    per_second = round(1 / STEP_SECONDS)
    seconds = []
    for s in range(steps // per_second):
        mean = sum(plain[s * per_second:(s + 1) * per_second]) / (per_second * step * channels)
        seconds.append(10 * math.log10(mean) if mean > 0 else -math.inf)
    ordered = sorted(seconds)
    peak = max(abs(s) for s in samples)
    return {
        "seconds": steps * step / rate,
        "integrated_lufs": integrated,
        "momentary_max_lufs": max((b[0] for b in blocks), default=-math.inf),
        "short_term_max_lufs": max(short_term, default=-math.inf),
        "peak_dbfs": 20 * math.log10(peak / 32768.0) if peak > 0 else -math.inf,
        "clipped_samples": sum(1 for s in samples if s >= 32767 or s <= -32768),
        "second_rms_median_dbfs": ordered[len(ordered) // 2] if ordered else -math.inf,
        "second_rms_loudest_dbfs": ordered[-1] if ordered else -math.inf,
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0], formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("file", help="a .wav file, or raw signed 16-bit little-endian interleaved samples")
    ap.add_argument("--rate", type=int, default=44100, help="Hz, of a raw file (default 44100)")
    ap.add_argument("--channels", type=int, default=2, help="of a raw file (default 2)")
    ap.add_argument("--skip", type=float, default=0, help="seconds left out at the start")
    ap.add_argument("--seconds", type=float, default=0, help="seconds measured after those (default: to the end)")
    ap.add_argument("--plain", action="store_true", help="plain Python even where numpy is at hand")
    ap.add_argument("--json", action="store_true", help="the figures as one JSON object")
    args = ap.parse_args()
    if args.rate < 8000 or args.channels < 1 or args.skip < 0 or args.seconds < 0:
        print("loudness: --rate must be at least 8000 Hz, --channels at least 1, --skip and --seconds not negative", file=sys.stderr)
        return 2
    try:
        rate, channels, samples = read(args.file, args.rate, args.channels)
    except (OSError, ValueError, wave.Error, EOFError) as e:
        print(f"loudness: cannot read {args.file}: {e}", file=sys.stderr)
        return 1
    first = round(args.skip * rate) * channels
    last = len(samples) if args.seconds == 0 else min(len(samples), first + round(args.seconds * rate) * channels)
    if last - first < round(BLOCK_SECONDS * rate) * channels:
        print(f"loudness: {args.file} has less than {BLOCK_SECONDS} s to measure after --skip {args.skip}", file=sys.stderr)
        return 1
    figures = measure(samples[first:last], rate, channels, use_numpy=not args.plain)
    if args.json:
        print(json.dumps({k: (v if not isinstance(v, float) or math.isfinite(v) else None) for k, v in figures.items()}))
        return 0
    print(f"{os.path.basename(args.file)}: {figures['seconds']:.1f} s")
    print(f"  integrated loudness  {figures['integrated_lufs']:7.1f} LUFS")
    print(f"  loudest momentary    {figures['momentary_max_lufs']:7.1f} LUFS (400 ms)")
    print(f"  loudest short-term   {figures['short_term_max_lufs']:7.1f} LUFS (3 s)")
    print(f"  sample peak          {figures['peak_dbfs']:7.1f} dBFS, {figures['clipped_samples']} samples at full scale")
    print(f"  seconds' RMS         {figures['second_rms_median_dbfs']:7.1f} dBFS median, {figures['second_rms_loudest_dbfs']:.1f} loudest")
    return 0


if __name__ == "__main__":
    sys.exit(main())
