#!/usr/bin/env python3
"""Draws the sample show's twelve pictures: procedural landscapes (sky, sun or
moon, ridges of mountains fading into haze, now and then a lake mirroring the
sky). Pure Python; ImageMagick's convert turns each picture into a JPEG.

    python3 data/samples/make-pictures.py data/samples/pictures

The pictures are committed; run this again only to change them."""

import math
import os
import random
import subprocess
import sys

WIDTH, HEIGHT = 1280, 720

# name, seed, sky top, sky horizon, sun colour, sun position (x, y as parts of
# the frame), ridge near colour, ridge far colour, ridges, lake, stars
SCENES = [
    ("01-dawn-ridges", 11, (38, 52, 110), (246, 170, 120), (255, 236, 200), (0.72, 0.30), (30, 28, 48), (150, 120, 150), 5, False, False),
    ("02-noon-valley", 12, (60, 120, 210), (190, 220, 245), (255, 255, 235), (0.30, 0.18), (40, 80, 50), (150, 180, 200), 4, True, False),
    ("03-sunset-sea", 13, (70, 40, 110), (255, 140, 70), (255, 210, 120), (0.50, 0.42), (25, 15, 35), (170, 90, 110), 2, True, False),
    ("04-night-peaks", 14, (5, 8, 25), (30, 45, 90), (235, 235, 220), (0.20, 0.22), (8, 10, 20), (45, 60, 100), 4, False, True),
    ("05-desert-dunes", 15, (90, 150, 220), (240, 220, 180), (255, 250, 230), (0.80, 0.20), (170, 100, 50), (235, 190, 140), 5, False, False),
    ("06-misty-morning", 16, (150, 165, 185), (230, 225, 215), (255, 250, 235), (0.62, 0.28), (55, 70, 65), (200, 205, 205), 6, False, False),
    ("07-alpine-lake", 17, (40, 100, 190), (170, 210, 240), (255, 255, 240), (0.15, 0.15), (30, 55, 60), (160, 190, 215), 4, True, False),
    ("08-red-canyon", 18, (80, 130, 200), (245, 200, 160), (255, 245, 220), (0.85, 0.30), (110, 40, 25), (215, 130, 90), 4, False, False),
    ("09-violet-dusk", 19, (30, 20, 70), (200, 110, 160), (255, 200, 220), (0.40, 0.36), (20, 15, 40), (120, 80, 140), 5, True, False),
    ("10-autumn-hills", 20, (100, 150, 210), (235, 215, 170), (255, 245, 215), (0.55, 0.25), (90, 50, 20), (200, 160, 110), 5, False, False),
    ("11-polar-night", 21, (4, 20, 40), (20, 90, 110), (210, 240, 235), (0.75, 0.20), (200, 215, 230), (60, 100, 130), 3, False, True),
    ("12-green-coast", 22, (70, 140, 220), (200, 230, 245), (255, 255, 230), (0.35, 0.20), (30, 70, 40), (140, 180, 170), 3, True, False),
]


def mix(a, b, f):
    return tuple(a[i] + (b[i] - a[i]) * f for i in range(3))


def ridge(rng, width, base, rough):
    """A ridge line by midpoint displacement, one height (in pixels) per column."""
    size = 1
    while size < width:
        size *= 2
    points = [0.0] * (size + 1)
    points[0] = rng.uniform(-1, 1)
    points[size] = rng.uniform(-1, 1)
    step, amplitude = size, 1.0
    while step > 1:
        half = step // 2
        for i in range(half, size, step):
            points[i] = (points[i - half] + points[i + half]) / 2 + rng.uniform(-amplitude, amplitude)
        step, amplitude = half, amplitude * 0.55
    return [base - p * rough for p in points[:width]]


def draw(scene):
    name, seed, top, horizon, sun, (sx, sy), near, far, count, lake, stars = scene
    rng = random.Random(seed)
    water = int(HEIGHT * 0.78) if lake else HEIGHT
    sky_rows = [mix(top, horizon, (y / water) ** 1.3) for y in range(HEIGHT)]
    sun_x, sun_y, sun_r = sx * WIDTH, sy * HEIGHT, HEIGHT * 0.05
    star_set = {(rng.randrange(WIDTH), rng.randrange(int(HEIGHT * 0.6))) for _ in range(350)} if stars else set()
    ridges = []
    for i in range(count):
        depth = i / max(1, count - 1)  # 0 farthest, 1 nearest
        base = HEIGHT * (0.42 + 0.33 * depth) if not lake else HEIGHT * (0.45 + 0.28 * depth)
        heights = ridge(rng, WIDTH, base, HEIGHT * (0.16 - 0.06 * depth))
        ridges.append((heights, mix(far, near, depth ** 0.8)))

    pixels = bytearray(WIDTH * HEIGHT * 3)

    def sky(x, y):
        colour = sky_rows[y]
        d = math.hypot(x - sun_x, y - sun_y)
        if d < sun_r:
            return sun
        glow = math.exp(-(d - sun_r) / (HEIGHT * 0.12)) * 0.6
        colour = mix(colour, sun, glow)
        if (x, y) in star_set:
            colour = mix(colour, (255, 255, 255), 0.8)
        return colour

    for y in range(HEIGHT):
        row = y * WIDTH * 3
        for x in range(WIDTH):
            if y >= water:
                # the lake: the sky and ridges mirrored, darkened, with ripples
                my = 2 * water - y - 1 - int(3 * math.sin(y * 0.9 + x * 0.02))
                my = max(0, min(water - 1, my))
                colour = None
                for heights, ridge_colour in reversed(ridges):
                    if my >= heights[x]:
                        colour = ridge_colour
                        break
                colour = mix(colour or sky(x, my), (10, 30, 50), 0.35)
            else:
                colour = None
                for heights, ridge_colour in reversed(ridges):
                    if y >= heights[x]:
                        # lighter towards each ridge's crest
                        lift = max(0.0, 1 - (y - heights[x]) / (HEIGHT * 0.25)) * 0.15
                        colour = mix(ridge_colour, horizon, lift)
                        break
                colour = colour or sky(x, y)
            i = row + x * 3
            pixels[i] = int(colour[0])
            pixels[i + 1] = int(colour[1])
            pixels[i + 2] = int(colour[2])
    return pixels


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "pictures")
    os.makedirs(folder, exist_ok=True)
    for scene in SCENES:
        ppm = os.path.join(folder, scene[0] + ".ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (WIDTH, HEIGHT))
            f.write(draw(scene))
        jpeg = os.path.join(folder, scene[0] + ".jpg")
        subprocess.run(["convert", ppm, "-strip", "-sampling-factor", "4:2:0", "-quality", "82", jpeg], check=True)
        os.remove(ppm)
        print(jpeg)


if __name__ == "__main__":
    main()
