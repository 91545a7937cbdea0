#!/usr/bin/env python3
"""Writes the stems of the end-to-end roads into a folder: audio files of
different sample rates, channel counts and depths (WAV and AIFF), an empty
".wav" and a text file named ".wav".

    make_stems.py FOLDER

Prints one line per file: its name and its facts, or "refused" for the two
that are no audio."""
import math
import struct
import sys
import wave
from pathlib import Path


def samples(rate, channels, bits, seconds):
    frames = int(rate * seconds)
    peak = (1 << (bits - 1)) - 1
    out = bytearray()
    for i in range(frames):
        value = int(peak * 0.5 * math.sin(2 * math.pi * 220 * i / rate))
        for _ in range(channels):
            out += value.to_bytes(bits // 8, "little", signed=True)
    return bytes(out)


def write_wav(path, rate, channels, bits, seconds):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        w.writeframes(samples(rate, channels, bits, seconds))


def extended(rate):
    exponent = 16383 + 63
    mantissa = rate
    while not mantissa & (1 << 63):
        mantissa <<= 1
        exponent -= 1
    return struct.pack(">HQ", exponent, mantissa)


def write_aiff(path, rate, channels, bits, seconds):
    little = samples(rate, channels, bits, seconds)
    width = bits // 8
    data = b"".join(little[i:i + width][::-1] for i in range(0, len(little), width))
    frames = len(data) // (width * channels)
    comm = struct.pack(">hIh", channels, frames, bits) + extended(rate)
    ssnd = struct.pack(">II", 0, 0) + data
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    path.write_bytes(b"FORM" + struct.pack(">I", len(body)) + body)


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    write_wav(folder / "Kick_In.wav", 48000, 1, 24, 1.0)
    print("Kick_In.wav\t48000 Hz, 1 channel, 24 bit")
    write_wav(folder / "Snare_Top.wav", 44100, 2, 16, 1.5)
    print("Snare_Top.wav\t44100 Hz, 2 channels, 16 bit")
    write_aiff(folder / "Bass_DI.aiff", 96000, 1, 16, 0.5)
    print("Bass_DI.aiff\t96000 Hz, 1 channel, 16 bit")
    (folder / "Empty.wav").write_bytes(b"")
    print("Empty.wav\trefused")
    (folder / "Notes.wav").write_text("These are my session notes, not a sound.\n")
    print("Notes.wav\trefused")


if __name__ == "__main__":
    main()
