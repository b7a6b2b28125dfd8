#!/usr/bin/env python3
"""Writes a three-photo project of one kind for scripts/baseline-check.sh.

    baseline-project.py KIND MEDIA_FOLDER OUT.gld [--no-music]

MEDIA_FOLDER holds photo1.jpg .. photo3.jpg, movie.swf and clip.avi; a
short MIDI tune and a WAV file are written there for the slide show's music
(none with --no-music).
"""
import struct
import subprocess
import sys

args = [a for a in sys.argv[1:] if a != "--no-music"]
with_music = len(args) == len(sys.argv) - 1
kind, media, out = args
photos = [f"{media}/photo{i}.jpg" for i in (1, 2, 3)]


def midi(path):
    # One track, a few notes at 120 bpm: enough to hear FluidSynth play.
    events = b""
    for note in (60, 64, 67, 72, 67, 64, 60):
        events += b"\x00\x90" + bytes([note, 90]) + b"\x83\x60\x80" + bytes([note, 0])
    events += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(events)) + events)


music = []
if kind == "slideshow" and with_music:
    midi(f"{media}/tune.mid")
    subprocess.run(["sox", "-q", "-n", "-r", "22050", "-c", "1", "-b", "16", f"{media}/tone.wav",
                    "synth", "2", "pluck", "C4"], check=True)
    music = [f"{media}/tune.mid", f"{media}/tone.wav"]

slides = photos if kind == "slideshow" else []
textures = photos if kind == "3d" else []
lines = [str(len(slides)), *slides, "0", "TRUE", "300", "1500", "800", "8", "1", "0",
         str(len(music)), *music, "1", "clBlack", str(len(textures)), *textures, "1", "0", "30", "0",
         f"{media}/movie.swf" if kind == "flash" else "", "1", "1", "0",
         f"{media}/clip.avi" if kind == "video" else "", "1"]
with open(out, "w", encoding="utf-8", newline="") as f:
    f.write("".join(line + "\r\n" for line in lines))
