#pragma once
// The one crossing between the .INP design (a table of text cells) and the
// beam description: everything else reads and writes either through these.
#include <optional>
#include <string>

#include "engine/beam.h"
#include "engine/design.h"

namespace lobecad::formats {

// The design's table as a beam of uniform elements in the table's units
// ("ft/in", "m/cm", "in", "cm"), the reflector at 0, element 2 driven.
engine::BeamDescription beamFromDesign(const engine::DesignTable& design, const std::string& name);

// Why a .INP file cannot hold the beam (a tapered element, a boom), or nothing
// when it can.
std::optional<std::string> whyNotInDesignFile(const engine::BeamDescription& beam);

// The beam as a table in the .INP unit system nearest its units (millimetres
// as centimetres, metres as metres and centimetres): each element its
// equivalent uniform one at the electrical length, so that a beam the table can
// hold comes back exactly and any other as the engine analyses it.
engine::DesignTable designFromBeam(const engine::BeamDescription& beam);

}  // namespace lobecad::formats
