#!/usr/bin/env python3
"""Remakes the NEC-2 figures of stacked beams the method of moments is tested against.

Two copies of the example 3EL20M.INP (converted to metres by lobecad itself)
one above the other, 0.6, 0.8 and 1 wavelength apart, in free space at 14.175 MHz,
each fed by 1 V at the centre of its driven element. Each deck, as
scripts/record-nec-fixtures.py writes them but with both beams, both sources
and the E- and H-plane at 0.5 degree steps, is kept with nec2c's figures in
tests/engine/fixtures/nec-stack/: NAME.nec and NAME.txt.

The figures: the feed R and X of each beam's driven element (lower first);
the forward gain in dBi over the input power of both feeds; F/B; the E- and
H-plane half-power beamwidths.

Usage: scripts/record-nec-stack-fixtures.py [BUILD_DIR]   (default: build)
"""
import importlib.util
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPEC = importlib.util.spec_from_file_location("free_space", os.path.join(ROOT, "scripts", "record-nec-fixtures.py"))
FREE = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(FREE)

OUT = os.path.join(ROOT, "tests", "engine", "fixtures", "nec-stack")
DESIGN = "3EL20M"
FREQUENCY = 14.175
BEAMS = 2
SPACINGS_WL = [0.6, 0.8, 1.0]


def write_deck(name, elements, spacing):
    lines = ["CM LOBECAD stacking accuracy fixture " + name, "CE"]
    tag = 0
    for beam in range(BEAMS):
        z = beam * spacing
        for h, a, x in elements:
            tag += 1
            lines.append("GW %d %d %.10g %.10g %.10g %.10g %.10g %.10g %.10g" % (
                tag, FREE.segments(h, a), x, -h, z, x, h, z, a))
    lines.append("GE 0")
    lines.append("EK")
    centre = (FREE.segments(*elements[1][:2]) + 1) // 2
    for beam in range(BEAMS):
        lines.append("EX 0 %d %d 0 1 0" % (beam * len(elements) + 2, centre))
    lines.append("FR 0 1 0 0 %.10g 0" % FREQUENCY)
    points = int(180 / FREE.STEP) + 1
    lines.append("RP 0 1 %d 1000 90 0 0 %g" % (points, FREE.STEP))  # E-plane: phi from forward
    lines.append("RP 0 %d 1 1000 90 0 %g 0" % (points, FREE.STEP))  # H-plane: theta - 90 from forward
    return "\n".join(lines + ["EN"]) + "\n"


def parse(text):
    """The sources' (current, impedance) and the two planes' gains over all the input power."""
    head = text.index("ANTENNA INPUT PARAMETERS")
    sources = []
    for row in text[head:].splitlines()[3:3 + BEAMS]:
        f = row.split()
        sources.append((complex(float(f[4]), float(f[5])), complex(float(f[6]), float(f[7]))))
    power = 0.5 * sum(current.real for current, _ in sources)
    planes = []
    for part in text.split("RADIATION PATTERNS")[1:]:
        gains = []
        for line in part.splitlines()[5:]:
            fields = line.split()
            if len(fields) < 11 or not re.match(r"^-?\d", fields[0]):
                break
            e_theta, e_phi = float(fields[-4]), float(fields[-2])
            gains.append(4 * math.pi * (e_theta ** 2 + e_phi ** 2) / (2 * FREE.ETA * power))
        planes.append(gains)
    return sources, planes


def record(name, elements, spacing_wl):
    spacing = spacing_wl * FREE.C / FREQUENCY
    deck = write_deck(name, elements, spacing)
    with tempfile.TemporaryDirectory() as folder:
        deck_path = os.path.join(folder, "deck.nec")
        out_path = os.path.join(folder, "deck.out")
        with open(deck_path, "w") as f:
            f.write(deck)
        subprocess.run(["nec2c", "-i", deck_path, "-o", out_path], check=True, capture_output=True)
        with open(out_path) as f:
            sources, planes = parse(f.read())
    if len(planes) != 2:
        sys.exit("%s: nec2c's output is not two planes" % name)
    e_plane, h_plane = planes
    gain = FREE.db(e_plane[0])
    with open(os.path.join(OUT, name + ".nec"), "w") as f:
        f.write(deck)
    lines = ["# %s: two of the example %s.INP stacked %g wavelengths apart, free space" % (name, DESIGN, spacing_wl),
             "# nec2c figures for %s.nec, made by scripts/record-nec-stack-fixtures.py" % name,
             "# element: half-length (m), radius (m), position (m)"]
    for h, a, x in elements:
        lines.append("element %r %r %r" % (h, a, x))
    lines.append("# stack: beams, spacing (m)")
    lines.append("stack %d %.10g" % (BEAMS, spacing))
    lines.append("# feed: R, X (ohm) of each beam's driven element, the lowest first")
    for _, z in sources:
        lines.append("feed %.4f %.4f" % (z.real, z.imag))
    lines.append("# point: MHz, gain (dBi), F/B (dB), E- and H-plane beamwidth (degrees)")
    lines.append("point %.10g %.4f %.4f %.3f %.3f" % (
        FREQUENCY, gain, gain - FREE.db(e_plane[-1]), FREE.beamwidth(e_plane), FREE.beamwidth(h_plane)))
    with open(os.path.join(OUT, name + ".txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(name, "done")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    os.makedirs(OUT, exist_ok=True)
    elements = FREE.example_geometry(build, DESIGN, FREQUENCY)
    for spacing in SPACINGS_WL:
        record("%s-STACK2-%gWL" % (DESIGN, spacing), elements, spacing)


if __name__ == "__main__":
    main()
