#!/usr/bin/env python3
"""Remakes the NEC-2 figures over ground the method of moments is tested against.

The example 3EL20M.INP (converted to metres by lobecad itself) horizontal at
10, 15 and 20 m over perfect ground (GN 1) and over average ground in NEC-2's
reflection-coefficient approximation (GN 0, relative permittivity 13,
conductivity 0.005 S/m), at 14.175 MHz. Each deck, as
scripts/record-nec-fixtures.py writes them but at the height, with the ground
and the elevation pattern in the vertical plane through the boom (forward,
phi 0, and backward, phi 180, theta 0 to 90 at 0.1 degree steps), is kept
with nec2c's figures in tests/engine/fixtures/nec-ground/: NAME.nec and
NAME.txt.

The figures: feed R and X; the take-off angle (the elevation of the forward
peak, refined by a parabola through the three highest samples in dB); the
gain there in dBi (from the field magnitudes and the input power); F/B there
(forward against backward at the same elevation); the elevation beamwidth
between the half-power points (linear in dB between samples), the upper one
over the zenith towards the back when the lobe reaches so far.

Usage: scripts/record-nec-ground-fixtures.py [BUILD_DIR]   (default: build)
"""
import importlib.util
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPEC = importlib.util.spec_from_file_location("free_space", os.path.join(ROOT, "scripts", "record-nec-fixtures.py"))
FREE = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(FREE)

OUT = os.path.join(ROOT, "tests", "engine", "fixtures", "nec-ground")
STEP = 0.1  # degrees
DESIGN = "3EL20M"
FREQUENCY = 14.175
HEIGHTS = [10, 15, 20]
# name, GN card, description
GROUNDS = [
    ("PERFECT", "GN 1", "perfect ground"),
    ("AVERAGE", "GN 0 0 0 0 13 0.005", "average ground, permittivity 13, conductivity 0.005 S/m"),
]


def write_deck(name, elements, height, ground_card):
    lines = ["CM LOBECAD ground accuracy fixture " + name, "CE"]
    for tag, (h, a, x) in enumerate(elements, start=1):
        n = FREE.segments(h, a)
        lines.append("GW %d %d %.10g %.10g %.10g %.10g %.10g %.10g %.10g" % (tag, n, x, -h, height, x, h, height, a))
    lines.append("GE 1")
    lines.append(ground_card)
    lines.append("EK")
    lines.append("EX 0 2 %d 0 1 0" % ((FREE.segments(*elements[1][:2]) + 1) // 2))
    lines.append("FR 0 1 0 0 %.10g 0" % FREQUENCY)
    points = int(round(90 / STEP)) + 1
    lines.append("RP 0 %d 1 1000 0 0 %g 0" % (points, STEP))  # forward: elevation 90 - theta
    lines.append("RP 0 %d 1 1000 0 180 %g 0" % (points, STEP))  # backward
    return "\n".join(lines + ["EN"]) + "\n"


def interpolate(levels, position):
    i = min(int(position), len(levels) - 2)
    t = position - i
    return levels[i] + t * (levels[i + 1] - levels[i])


def figures(forward, backward):
    """forward, backward: gains (ratios) at theta 0, STEP, ... 90."""
    # Elevation 0 .. 180 over the zenith.
    elevation = [FREE.db(g) for g in reversed(forward)] + [FREE.db(g) for g in backward[1:]]
    top = len(forward) - 1  # index of the zenith
    peak = max(range(1, top + 1), key=lambda i: elevation[i])
    offset = 0.0
    if peak < top:
        a, b, c = elevation[peak - 1], elevation[peak], elevation[peak + 1]
        offset = 0.5 * (a - c) / (a - 2 * b + c)
    take_off = (peak + offset) * STEP
    gain = elevation[peak] - 0.25 * (elevation[peak - 1] - elevation[peak + 1]) * offset if peak < top else elevation[peak]
    back = interpolate(elevation, len(elevation) - 1 - (peak + offset))
    half = gain - 10 * math.log10(2)
    low = high = None
    for i in range(peak, 0, -1):
        if elevation[i - 1] < half:
            low = (i - (elevation[i] - half) / (elevation[i] - elevation[i - 1])) * STEP
            break
    for i in range(peak, len(elevation) - 1):
        if elevation[i + 1] < half:
            high = (i + (elevation[i] - half) / (elevation[i] - elevation[i + 1])) * STEP
            break
    width = high - low if low is not None and high is not None else float("nan")
    return take_off, gain, gain - back, width


def record(name, elements, height, ground_card, description):
    deck = write_deck(name, elements, height, ground_card)
    results = FREE.parse_output(FREE.run_nec2c(deck))
    if len(results) != 1 or len(results[0][2]) != 2:
        sys.exit("%s: nec2c's output is not one frequency of two planes" % name)
    _, impedance, (forward, backward) = results[0]
    take_off, gain, front_to_back, width = figures(forward, backward)
    with open(os.path.join(OUT, name + ".nec"), "w") as f:
        f.write(deck)
    lines = ["# %s: the example %s.INP at %g m over %s" % (name, DESIGN, height, description),
             "# nec2c figures for %s.nec, made by scripts/record-nec-ground-fixtures.py" % name,
             "# element: half-length (m), radius (m), position (m)"]
    for h, a, x in elements:
        lines.append("element %r %r %r" % (h, a, x))
    permittivity, conductivity = (0.0, 0.0)
    fields = ground_card.split()
    if fields[1] == "0":
        permittivity, conductivity = float(fields[5]), float(fields[6])
    lines.append("# ground: perfect|real, height (m), relative permittivity, conductivity (S/m)")
    lines.append("ground %s %g %g %g" % ("perfect" if fields[1] == "1" else "real", height, permittivity, conductivity))
    lines.append("# point: MHz, R, X (ohm), take-off angle (deg), gain there (dBi), F/B there (dB), "
                 "elevation beamwidth (deg)")
    lines.append("point %.10g %.4f %.4f %.3f %.4f %.4f %.3f" % (
        FREQUENCY, impedance.real, impedance.imag, take_off, gain, front_to_back, width))
    with open(os.path.join(OUT, name + ".txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(name, "done")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    os.makedirs(OUT, exist_ok=True)
    elements = FREE.example_geometry(build, DESIGN, FREQUENCY)
    for height in HEIGHTS:
        for ground, card, description in GROUNDS:
            record("%s-H%d-%s" % (DESIGN, height, ground), elements, height, card, description)


if __name__ == "__main__":
    main()
