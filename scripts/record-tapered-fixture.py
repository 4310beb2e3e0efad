#!/usr/bin/env python3
"""Records what NEC-2 finds for the tapered example beam, tube by tube.

Reads examples/T3EL20M.yagi and writes a deck in which every tube section is
its own wire of its own radius (the centre tube one wire across the boom, each
side's sections one wire each), segments about as long on every wire, the
extended thin-wire kernel (EK), 1 V on the driven element's centre segment.
nec2c's figures go beside the deck in tests/formats/fixtures/nec-tapered/,
in the form scripts/record-nec-fixtures.py writes (its functions do the work).

Usage: scripts/record-tapered-fixture.py
"""
import importlib.util
import os
import sys
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "formats", "fixtures", "nec-tapered")
NAME = "T3EL20M"

spec = importlib.util.spec_from_file_location("necfix", os.path.join(ROOT, "scripts", "record-nec-fixtures.py"))
necfix = importlib.util.module_from_spec(spec)
spec.loader.exec_module(necfix)

UNITS = {"mm": (0.001, 0.001), "cm": (0.01, 0.01), "m": (1, 1), "in": (0.0254, 0.0254),
         "ft/in": (0.3048, 0.0254), "m/cm": (1, 0.01)}


def odd(n):
    n = max(3, int(round(n)))
    return n if n % 2 else n + 1


def deck(beam, frequencies):
    per_length, per_diameter = UNITS[beam["units"]]
    wavelength = 299.792458 / beam["frequency_mhz"]
    step = wavelength / 200  # every segment about this long
    origin = beam["element"][0]["position"]
    lines = ["CM LOBECAD tapered fixture " + NAME + ": one wire per tube section", "CE"]
    tag = 0
    feed = None
    for index, element in enumerate(beam["element"]):
        x = (element["position"] - origin) * per_length
        sections = element.get("sections") or [{"length": element["length"], "diameter": element["diameter"]}]
        centre = sections[0]["length"] * per_length / 2
        radius = sections[0]["diameter"] * per_diameter / 2
        tag += 1
        n = odd(2 * centre / step)
        lines.append("GW %d %d %.10g %.10g 0 %.10g %.10g 0 %.10g" % (tag, n, x, -centre, x, centre, radius))
        if index == 1:
            feed = (tag, (n + 1) // 2)
        for side in (1, -1):
            inner = centre
            for s in sections[1:]:
                outer = inner + s["length"] * per_length
                tag += 1
                n = max(1, int(round((outer - inner) / step)))
                lines.append("GW %d %d %.10g %.10g 0 %.10g %.10g 0 %.10g" % (
                    tag, n, x, side * inner, x, side * outer, s["diameter"] * per_diameter / 2))
                inner = outer
    lines.append("GE 0")
    lines.append("EK")
    lines.append("EX 0 %d %d 0 1 0" % feed)
    points = int(180 / necfix.STEP) + 1
    for f in frequencies:
        lines.append("FR 0 1 0 0 %.10g 0" % f)
        lines.append("RP 0 1 %d 1000 90 0 0 %g" % (points, necfix.STEP))
        lines.append("RP 0 %d 1 1000 90 0 %g 0" % (points, necfix.STEP))
    return "\n".join(lines + ["EN"]) + "\n"


def main():
    with open(os.path.join(ROOT, "examples", NAME + ".yagi"), "rb") as f:
        beam = tomllib.load(f)
    low, high = beam["band_mhz"]
    frequencies = [low, beam["frequency_mhz"], high]
    text = deck(beam, frequencies)
    results = necfix.parse_output(necfix.run_nec2c(text))
    if len(results) != len(frequencies):
        sys.exit("nec2c gave %d frequencies of %d" % (len(results), len(frequencies)))
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, NAME + ".nec"), "w") as f:
        f.write(text)
    lines = ["# %s: examples/%s.yagi, every tube section its own wire" % (NAME, NAME),
             "# nec2c figures for %s.nec, made by scripts/record-tapered-fixture.py" % NAME,
             "# point: MHz, R, X (ohm), gain (dBi), F/B (dB), E- and H-plane beamwidth (degrees)"]
    for frequency, (f_out, impedance, planes) in zip(frequencies, results):
        e_plane, h_plane = planes
        gain = necfix.db(e_plane[0])
        lines.append("point %.10g %.4f %.4f %.4f %.4f %.3f %.3f" % (
            frequency, impedance.real, impedance.imag, gain, gain - necfix.db(e_plane[-1]),
            necfix.beamwidth(e_plane), necfix.beamwidth(h_plane)))
    with open(os.path.join(OUT, NAME + ".txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
