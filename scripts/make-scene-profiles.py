#!/usr/bin/env python3
"""Writes the bundled scene profiles into data/Profiles/, one per named entry
of the 3D page's scene list, plus the custom scene's starting profile. The
21 lines follow the profile format the scene editor reads and writes."""
import os
import sys

# name: (zoom, panning, pan speed, top speed, brightness, spheres, segments,
#        shiny, wall picture, fog mode, (r, g, b), fog range, texture flag code,
#        max blocks, back segments)
SCENES = {
    "Prestidigitation":   (10, 1, 1.0, 5, 550, 8, 24, 0.6, "curtain.jpg", 1, (40, 0, 60), 0.03, 0, 6, 12),
    "Wind flags":         (9, 1, 0.5, 6, 600, 4, 16, 0.2, "sky.jpg", -1, (0, 0, 0), 0, 8, 6, 10),
    "Spectrum analysis":  (11, 0, 0, 8, 520, 6, 12, 0.8, "neongrid.jpg", 1, (0, 0, 20), 0.02, 1, 24, 14),
    "Discotheque":        (10, 1, 2, 7, 650, 1, 40, 1, "discofloor.jpg", -1, (0, 0, 0), 0, 64, 12, 8),
    "Collisions":         (8, 0, 0, 10, 520, 12, 20, 0.7, "steel.jpg", -1, (0, 0, 0), 0, 0, 8, 6),
    "Hypnosis":           (10, 1, 3, 6, 500, 10, 16, 0.3, "rings.jpg", 1, (0, 0, 0), 0.04, 0, 10, 20),
    "Another dimensions": (9, 1, 1, 5, 560, 12, 10, 0.5, "blueprint.jpg", 1, (5, 15, 45), 0.03, 4, 27, 10),
    "In volcano":         (10, 1, 0.5, 6, 620, 14, 12, 0.4, "lava.jpg", 1, (120, 25, 0), 0.05, 0, 14, 16),
    "Maya grotto":        (10, 1, 0.6, 3, 420, 6, 16, 0.2, "stone.jpg", 1, (20, 40, 20), 0.04, 8, 10, 18),
    "Scorching sun":      (9, 1, 0.4, 3, 900, 1, 40, 0.9, "sand.jpg", 1, (255, 190, 90), 0.02, 1, 14, 10),
    "Magic glass":        (10, 1, 1, 4, 600, 0, 10, 1, "frost.jpg", -1, (0, 0, 0), 0, 2, 8, 10),
    "Evening party":      (10, 1, 1, 5, 480, 20, 12, 0.5, "bokeh.jpg", 1, (20, 5, 25), 0.03, 0, 9, 12),
    "Black Hole":         (12, 1, 2, 9, 650, 20, 12, 0.6, "stars.jpg", 1, (0, 0, 0), 0.06, 0, 20, 24),
    "Spirit room":        (10, 1, 0.5, 3, 520, 16, 20, 0.3, "mist.jpg", 1, (50, 20, 70), 0.04, 2, 0, 12),
    "Empty space":        (10, 1, 0.3, 2, 500, 3, 24, 0.5, "nebula.jpg", -1, (0, 0, 0), 0, 0, 2, 8),
    "My 3D Scene":        (10, 1, 1, 5, 500, 8, 16, 0.5, "mytexture.jpg", -1, (0, 0, 0), 0, 0, 8, 10),
}


def number(value):
    return repr(value) if isinstance(value, float) and value != int(value) else str(int(value))


def lines(values):
    (zoom, panning, pan_speed, top, bright, spheres, segments, shiny, wall, fog,
     colour, fog_range, flag, blocks, back) = values
    return [number(zoom), str(panning), number(pan_speed), number(top), str(bright),
            str(spheres), str(segments), number(shiny), "", wall, str(fog),
            str(colour[0]), str(colour[1]), str(colour[2]), number(fog_range),
            str(flag), "1", "1", str(blocks), "2000", str(back)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "Profiles")
    os.makedirs(out, exist_ok=True)
    for name, values in SCENES.items():
        with open(os.path.join(out, name + ".pro"), "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in lines(values)))


if __name__ == "__main__":
    main()
