#!/usr/bin/env python3
"""Remakes the NEC-2 figures of stacked beams the method of moments is tested against.

Two copies of the example 3EL20M.INP (converted to metres by lobecad itself)
at 14.175 MHz, each fed by 1 V at the centre of its driven element:

- one above the other, 0.6, 0.8 and 1 wavelength apart, in free space, in
  tests/engine/fixtures/nec-stack/;
- side by side (displaced along the elements, their tips facing), 0.6 and 1
  wavelength apart centre to centre, in free space, in
  tests/engine/fixtures/nec-stack-side/;
- one above the other 0.6 wavelength apart, the lower at 10 m over perfect
  ground (GN 1) and over average ground (GN 0, permittivity 13, conductivity
  0.005 S/m), and side by side 1 wavelength apart at 10 m over average ground,
  in tests/engine/fixtures/nec-stack-ground/.

Each deck, as scripts/record-nec-fixtures.py writes them but with both beams
and both sources, in free space with the E- and H-plane at 0.5 degree steps,
over ground with the elevation pattern through the boom as
scripts/record-nec-ground-fixtures.py takes it, is kept with nec2c's figures:
NAME.nec and NAME.txt.

The figures: the feed R and X of each beam's driven element (lower, or left,
first); in free space the forward gain in dBi over the input power of both
feeds, F/B and the E- and H-plane half-power beamwidths; over ground the
take-off angle, the gain there over both feeds' power, F/B there and the
elevation beamwidth, found as the ground script finds them.

Usage: scripts/record-nec-stack-fixtures.py [BUILD_DIR]   (default: build)
"""
import importlib.util
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPEC = importlib.util.spec_from_file_location("free_space", os.path.join(ROOT, "scripts", "record-nec-fixtures.py"))
FREE = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(FREE)
GROUND_SPEC = importlib.util.spec_from_file_location("ground",
                                                     os.path.join(ROOT, "scripts", "record-nec-ground-fixtures.py"))
GROUND = importlib.util.module_from_spec(GROUND_SPEC)
GROUND_SPEC.loader.exec_module(GROUND)

FIXTURES = os.path.join(ROOT, "tests", "engine", "fixtures")
OUT = os.path.join(FIXTURES, "nec-stack")
SIDE_OUT = os.path.join(FIXTURES, "nec-stack-side")
GROUND_OUT = os.path.join(FIXTURES, "nec-stack-ground")
DESIGN = "3EL20M"
FREQUENCY = 14.175
BEAMS = 2
SPACINGS_WL = [0.6, 0.8, 1.0]
SIDE_SPACINGS_WL = [0.6, 1.0]
GROUND_SPACING_WL = 0.6
SIDE_GROUND_SPACING_WL = 1.0
GROUND_HEIGHT = 10  # m, the lower beam


def write_deck(name, elements, spacing, side=False, ground=None):
    """ground: None for free space, else (height of the lower beam, GN card)."""
    lines = ["CM LOBECAD stacking accuracy fixture " + name, "CE"]
    tag = 0
    base = ground[0] if ground else 0
    for beam in range(BEAMS):
        # Side by side about the pair's centre; stacked, upwards from the lower.
        y = (beam - (BEAMS - 1) / 2) * spacing if side else 0
        z = base + (0 if side else beam * spacing)
        for h, a, x in elements:
            tag += 1
            lines.append("GW %d %d %.10g %.10g %.10g %.10g %.10g %.10g %.10g" % (
                tag, FREE.segments(h, a), x, y - h, z, x, y + h, z, a))
    lines.append("GE 1" if ground else "GE 0")
    if ground:
        lines.append(ground[1])
    lines.append("EK")
    centre = (FREE.segments(*elements[1][:2]) + 1) // 2
    for beam in range(BEAMS):
        lines.append("EX 0 %d %d 0 1 0" % (beam * len(elements) + 2, centre))
    lines.append("FR 0 1 0 0 %.10g 0" % FREQUENCY)
    if ground:
        points = int(round(90 / GROUND.STEP)) + 1
        lines.append("RP 0 %d 1 1000 0 0 %g 0" % (points, GROUND.STEP))  # forward: elevation 90 - theta
        lines.append("RP 0 %d 1 1000 0 180 %g 0" % (points, GROUND.STEP))  # backward
    else:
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
    return sources, FREE.pattern_gains(text, power)


def run(deck, name, planes_wanted):
    sources, planes = parse(FREE.run_nec2c(deck))
    if len(planes) != planes_wanted:
        sys.exit("%s: nec2c's output is not %d planes" % (name, planes_wanted))
    return sources, planes


def write_figures(folder, name, deck, title, elements, spacing, sources, tail, first="the lowest", side=None):
    with open(os.path.join(folder, name + ".nec"), "w") as f:
        f.write(deck)
    lines = ["# %s: %s" % (name, title),
             "# nec2c figures for %s.nec, made by scripts/record-nec-stack-fixtures.py" % name,
             "# element: half-length (m), radius (m), position (m)"]
    for h, a, x in elements:
        lines.append("element %r %r %r" % (h, a, x))
    lines.append("# stack: beams, spacing (m)")
    lines.append("stack %d %.10g" % (BEAMS, spacing))
    if side is not None:
        lines.append("# arrangement: vertical|side")
        lines.append("arrangement %s" % ("side" if side else "vertical"))
    lines.append("# feed: R, X (ohm) of each beam's driven element, %s first" % first)
    for _, z in sources:
        lines.append("feed %.4f %.4f" % (z.real, z.imag))
    with open(os.path.join(folder, name + ".txt"), "w") as f:
        f.write("\n".join(lines + tail) + "\n")
    print(name, "done")


def record(name, elements, spacing_wl, side=False):
    spacing = spacing_wl * FREE.C / FREQUENCY
    deck = write_deck(name, elements, spacing, side)
    sources, (e_plane, h_plane) = run(deck, name, 2)
    gain = FREE.db(e_plane[0])
    how = "side by side, their centres" if side else "stacked"
    title = "two of the example %s.INP %s %g wavelengths apart, free space" % (DESIGN, how, spacing_wl)
    tail = ["# point: MHz, gain (dBi), F/B (dB), E- and H-plane beamwidth (degrees)",
            "point %.10g %.4f %.4f %.3f %.3f" % (FREQUENCY, gain, gain - FREE.db(e_plane[-1]),
                                                 FREE.beamwidth(e_plane), FREE.beamwidth(h_plane))]
    write_figures(SIDE_OUT if side else OUT, name, deck, title, elements, spacing, sources, tail,
                  "the one towards -y" if side else "the lowest", True if side else None)


def record_over_ground(name, elements, spacing_wl, ground, card, description, side=False):
    spacing = spacing_wl * FREE.C / FREQUENCY
    deck = write_deck(name, elements, spacing, side, ground=(GROUND_HEIGHT, card))
    sources, (forward, backward) = run(deck, name, 2)
    take_off, gain, front_to_back, width = GROUND.figures(forward, backward)
    if side:
        title = "two of the example %s.INP side by side, their centres %g wavelengths apart, at %g m over %s" % (
            DESIGN, spacing_wl, GROUND_HEIGHT, description)
    else:
        title = "two of the example %s.INP stacked %g wavelengths apart, the lower at %g m over %s" % (
            DESIGN, spacing_wl, GROUND_HEIGHT, description)
    permittivity, conductivity = (0.0, 0.0)
    fields = card.split()
    if fields[1] == "0":
        permittivity, conductivity = float(fields[5]), float(fields[6])
    tail = ["# ground: perfect|real, height of the lowest beam (m), relative permittivity, conductivity (S/m)",
            "ground %s %g %g %g" % (ground, GROUND_HEIGHT, permittivity, conductivity),
            "# point: MHz, take-off angle (deg), gain there (dBi), F/B there (dB), elevation beamwidth (deg)",
            "point %.10g %.3f %.4f %.4f %.3f" % (FREQUENCY, take_off, gain, front_to_back, width)]
    write_figures(GROUND_OUT, name, deck, title, elements, spacing, sources, tail,
                  "the one towards -y" if side else "the lowest", side)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    for folder in (OUT, SIDE_OUT, GROUND_OUT):
        os.makedirs(folder, exist_ok=True)
    elements = FREE.example_geometry(build, DESIGN, FREQUENCY)
    for spacing in SPACINGS_WL:
        record("%s-STACK2-%gWL" % (DESIGN, spacing), elements, spacing)
    for spacing in SIDE_SPACINGS_WL:
        record("%s-SIDE2-%gWL" % (DESIGN, spacing), elements, spacing, side=True)
    for ground, card, description in GROUND.GROUNDS:
        kind = "perfect" if card.split()[1] == "1" else "real"
        record_over_ground("%s-STACK2-%gWL-H%d-%s" % (DESIGN, GROUND_SPACING_WL, GROUND_HEIGHT, ground), elements,
                           GROUND_SPACING_WL, kind, card, description)
    ground, card, description = GROUND.GROUNDS[1]
    record_over_ground("%s-SIDE2-%gWL-H%d-%s" % (DESIGN, SIDE_GROUND_SPACING_WL, GROUND_HEIGHT, ground), elements,
                       SIDE_GROUND_SPACING_WL, "real", card, description, side=True)


if __name__ == "__main__":
    main()
