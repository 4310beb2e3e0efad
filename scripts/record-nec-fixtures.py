#!/usr/bin/env python3
"""Remakes the NEC-2 figures the method of moments is tested against.

For every design below (the examples, converted to metres by lobecad itself,
and a set of generated Yagis) it writes a NEC-2 deck, runs nec2c on it and
keeps the deck and nec2c's figures in tests/engine/fixtures/nec/:
NAME.nec and NAME.txt. The deck: one wire per element along y, the boom along
x, free space, the extended thin-wire kernel (EK), a 1 V source on the driven
element's centre segment (EX 0), the frequencies (FR), the E-plane and the
H-plane at 0.5 degree steps (RP). Segments: 81 per element, fewer where a
segment would be shorter than two radii.

The figures per frequency: feed R and X, the forward gain in dBi (from the
field magnitudes and the input power, finer than nec2c's printed decibels),
F/B (forward against backward), and the E- and H-plane half-power beamwidths
(the first angles past the forward peak 3.01 dB down, linear in dB between
samples).

It also records lone wires of several radii and half-lengths (lone-wires.txt):
the feed impedance with 1 V on the centre segment and the centre current in a
broadside plane wave, to which scripts/fit-mom-end-shift.sh fits the method's
end correction.

Usage: scripts/record-nec-fixtures.py [BUILD_DIR]   (default: build; its
lobecad converts the examples)
"""
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "engine", "fixtures", "nec")
C = 299.792458  # m/us
ETA = 4e-7 * math.pi * 299792458.0
STEP = 0.5  # pattern step, degrees

# The examples at the low end, the middle and the top of their bands.
EXAMPLES = [
    ("3EL20M", [14.0, 14.175, 14.35]),
    ("5EL6M", [50.0, 50.2, 50.4]),
    ("16EL2M", [144.0, 144.3, 144.6]),
    ("20EL2M", [144.0, 144.3, 144.6]),
]


def generated_yagi(count, diameter_wl):
    """A plausible Yagi in wavelengths: (full length, position) per element."""
    # A lone dipole's resonant length, from 0.4875 at 0.0005 wavelength thick
    # to 0.4725 at 0.01.
    resonant = 0.4875 - 0.01153 * (math.log10(diameter_wl) - math.log10(0.0005))
    lengths = [1.04 * resonant, 0.975 * resonant]
    for j in range(count - 2):
        taper = (j / max(1, count - 3)) ** 0.7 if count > 3 else 0
        lengths.append(resonant * (0.915 - 0.07 * taper))
    spacings = [0.2 if count > 2 else 0.15, 0.1, 0.15, 0.2, 0.25, 0.3, 0.33, 0.35, 0.37, 0.38]
    positions = [0.0]
    for e in range(1, count):
        positions.append(positions[-1] + spacings[min(e - 1, len(spacings) - 1)])
    return list(zip(lengths, positions))


# name, elements, diameter in wavelengths, design frequency (MHz)
GENERATED = [
    ("Y2THIN", 2, 0.0005, 144.0),
    ("Y3THICK", 3, 0.01, 28.5),
    ("Y4", 4, 0.002, 50.1),
    ("Y5THIN", 5, 0.0005, 432.0),
    ("Y6", 6, 0.005, 21.2),
    ("Y8", 8, 0.001, 144.3),
    ("Y10THICK", 10, 0.008, 50.1),
    ("Y12", 12, 0.003, 222.0),
    ("Y15THIN", 15, 0.0006, 432.0),
    ("Y18", 18, 0.004, 144.0),
    ("Y20THICK", 20, 0.01, 144.0),
    ("Y20THIN", 20, 0.0005, 1296.0),
]


def example_geometry(build, name, frequency):
    """Elements (half-length, radius, position) in metres, as lobecad converts them."""
    deck = subprocess.run([os.path.join(build, "lobecad"), "export", "--nec", "-f", str(frequency),
                           os.path.join(ROOT, "examples", name + ".INP")],
                          check=True, capture_output=True, text=True).stdout
    elements = []
    for line in deck.splitlines():
        fields = line.replace(",", " ").split()
        if fields and fields[0] == "GW":
            x, y1, y2, radius = float(fields[3]), float(fields[4]), float(fields[7]), float(fields[9])
            elements.append(((y2 - y1) / 2, radius, x))
    return elements


def generated_geometry(count, diameter_wl, frequency):
    wavelength = C / frequency
    return [(length * wavelength / 2, diameter_wl * wavelength / 2, position * wavelength)
            for length, position in generated_yagi(count, diameter_wl)]


def segments(half_length, radius):
    n = 81
    while n > 11 and 2 * half_length / n < 2 * radius:
        n -= 2
    return n


def write_deck(name, elements, frequencies):
    lines = ["CM LOBECAD accuracy fixture " + name, "CE"]
    for tag, (h, a, x) in enumerate(elements, start=1):
        lines.append("GW %d %d %.10g %.10g 0 %.10g %.10g 0 %.10g" % (tag, segments(h, a), x, -h, x, h, a))
    lines.append("GE 0")
    lines.append("EK")
    lines.append("EX 0 2 %d 0 1 0" % ((segments(*elements[1][:2]) + 1) // 2))
    points = int(180 / STEP) + 1
    cards = []
    for f in frequencies:
        cards.append("FR 0 1 0 0 %.10g 0" % f)
        cards.append("RP 0 1 %d 1000 90 0 0 %g" % (points, STEP))  # E-plane: phi from forward
        cards.append("RP 0 %d 1 1000 90 0 %g 0" % (points, STEP))  # H-plane: theta - 90 from forward
    return "\n".join(lines + cards + ["EN"]) + "\n"


def run_nec2c(deck):
    """nec2c's output for the deck, both in a folder of their own."""
    with tempfile.TemporaryDirectory() as folder:
        deck_path = os.path.join(folder, "deck.nec")
        out_path = os.path.join(folder, "deck.out")
        with open(deck_path, "w") as f:
            f.write(deck)
        subprocess.run(["nec2c", "-i", deck_path, "-o", out_path], check=True, capture_output=True)
        with open(out_path) as f:
            return f.read()


def pattern_gains(text, power):
    """Each RADIATION PATTERNS table's power gains over this input power."""
    planes = []
    for part in text.split("RADIATION PATTERNS")[1:]:
        gains = []
        for line in part.splitlines()[5:]:
            fields = line.split()
            # In a null the polarization's sense is blank: the fields are
            # counted from the end.
            if len(fields) < 11 or not re.match(r"^-?\d", fields[0]):
                break
            e_theta, e_phi = float(fields[-4]), float(fields[-2])
            gains.append(4 * math.pi * (e_theta ** 2 + e_phi ** 2) / (2 * ETA * power))
        planes.append(gains)
    return planes


def parse_output(text):
    """Per frequency: (frequency, current, [E-plane gains], [H-plane gains])."""
    results = []
    blocks = text.split("--------- FREQUENCY --------")[1:]
    for block in blocks:
        frequency = float(re.search(r"FREQUENCY\s*:\s*(\S+)", block).group(1))
        head = block.index("ANTENNA INPUT PARAMETERS")
        row = block[head:].splitlines()[3].split()
        current = complex(float(row[4]), float(row[5]))
        impedance = complex(float(row[6]), float(row[7]))
        planes = pattern_gains(block, 0.5 * current.real)
        results.append((frequency, impedance, planes))
    return results


def db(gain):
    return 10 * math.log10(gain) if gain > 0 else -999.0


def beamwidth(gains):
    levels = [db(g) for g in gains]
    peak = 0
    while peak + 1 < len(levels) and levels[peak + 1] > levels[peak]:
        peak += 1
    half = levels[peak] - 10 * math.log10(2)
    for i in range(peak + 1, len(levels)):
        if levels[i] < half:
            t = (levels[i - 1] - half) / (levels[i - 1] - levels[i])
            return 2 * STEP * (i - 1 + t)
    return float("nan")


def record(name, description, elements, frequencies):
    deck = write_deck(name, elements, frequencies)
    results = parse_output(run_nec2c(deck))
    if len(results) != len(frequencies):
        sys.exit("%s: nec2c gave %d frequencies of %d" % (name, len(results), len(frequencies)))
    with open(os.path.join(OUT, name + ".nec"), "w") as f:
        f.write(deck)
    lines = ["# %s: %s" % (name, description),
             "# nec2c figures for %s.nec, made by scripts/record-nec-fixtures.py" % name,
             "# element: half-length (m), radius (m), position (m)"]
    for h, a, x in elements:
        lines.append("element %r %r %r" % (h, a, x))
    lines.append("# point: MHz, R, X (ohm), gain (dBi), F/B (dB), E- and H-plane beamwidth (degrees)")
    for frequency, (f_out, impedance, planes) in zip(frequencies, results):
        e_plane, h_plane = planes
        gain = db(e_plane[0])
        lines.append("point %.10g %.4f %.4f %.4f %.4f %.3f %.3f" % (
            frequency, impedance.real, impedance.imag, gain, gain - db(e_plane[-1]),
            beamwidth(e_plane), beamwidth(h_plane)))
    with open(os.path.join(OUT, name + ".txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(name, "done")


# The lone wires whose feed reactance calibrates the method of moments' end
# correction: radii and half-lengths in wavelengths.
LONE_RADII = [0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.003, 0.005, 0.0075]
LONE_HALF_LENGTHS = [0.18, 0.20, 0.22, 0.24, 0.26, 0.28]


def run_lone_wire(half_length, radius, excitation):
    """nec2c's output for a lone wire along y at a wavelength of 1 m."""
    n = segments(half_length, radius)
    deck = "\n".join(["CM lone wire", "CE",
                      "GW 1 %d 0 %.12g 0 0 %.12g 0 %.12g" % (n, -half_length, half_length, radius),
                      "GE 0", "EK", excitation % ((n + 1) // 2), "FR 0 1 0 0 %.12g 0" % C,
                      "XQ", "EN"]) + "\n"
    return run_nec2c(deck), (n + 1) // 2


def lone_wire_impedance(half_length, radius):
    """Feed impedance with 1 V on the centre segment."""
    text, _ = run_lone_wire(half_length, radius, "EX 0 1 %d 0 1 0")
    head = text.index("ANTENNA INPUT PARAMETERS")
    row = text[head:].splitlines()[3].split()
    return complex(float(row[6]), float(row[7]))


def lone_wire_induced_current(half_length, radius):
    """Centre current in a plane wave of 1 V/m along the wire, arriving along x."""
    text, centre = run_lone_wire(half_length, radius, "EX 1 1 1 0 90 0 90 %.0s")
    head = text.index("CURRENTS AND LOCATION")
    for line in text[head:].splitlines():
        fields = line.split()
        if len(fields) >= 10 and fields[0] == str(centre) and fields[1] == "1":
            return complex(float(fields[6]), float(fields[7]))
    sys.exit("no centre current in nec2c's output")


def record_lone_wires():
    lines = ["# Lone centre-fed wires in NEC-2 (nec2c, EK, 81 segments or fewer for",
             "# segments of at least two radii), made by scripts/record-nec-fixtures.py:",
             "# radius and half-length (wavelengths), feed R and X (ohm) with 1 V on the",
             "# centre segment, and the centre current (A, real and imaginary) in a",
             "# broadside plane wave of 1 V/m along the wire"]
    for radius in LONE_RADII:
        for half_length in LONE_HALF_LENGTHS:
            z = lone_wire_impedance(half_length, radius)
            i = lone_wire_induced_current(half_length, radius)
            lines.append("wire %r %r %.4f %.4f %.5e %.5e" % (radius, half_length, z.real, z.imag, i.real, i.imag))
    with open(os.path.join(OUT, "lone-wires.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("lone wires done")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    os.makedirs(OUT, exist_ok=True)
    record_lone_wires()
    for name, frequencies in EXAMPLES:
        record(name, "the example %s.INP" % name, example_geometry(build, name, frequencies[1]), frequencies)
    for name, count, diameter, frequency in GENERATED:
        description = "%d elements, diameter %g wavelength at %g MHz" % (count, diameter, frequency)
        record(name, description, generated_geometry(count, diameter, frequency),
               [0.9 * frequency, frequency, 1.1 * frequency])


if __name__ == "__main__":
    main()
