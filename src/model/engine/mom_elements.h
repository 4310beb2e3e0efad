#pragma once
// The elements of a geometry as the method of moments analyses them.
#include <array>

#include "engine/geometry.h"
#include "engine/mom_method.h"

namespace lobecad::engine {

// Whether the method analyses element e tube by tube.
bool momTapered(const ElementGeometry& g, int e);

// The tubes a side of a tapered element as the geometry has it now: those of
// its taper, the tip trimmed or lengthened by the change of the uniform
// equivalent's half-length (tubes trimmed away dropped), each thickened by the
// change of its radius. count 0 for a uniform element.
struct ElementTubes {
  int count = 0;
  std::array<double, maxTaperSections> end{};  // from the centre; the last the half-length
  std::array<double, maxTaperSections> radius{};
};
ElementTubes elementTubes(const ElementGeometry& g, int e);

// Lengthened by the end correction (taken for a tapered element at its tip
// tube's radius, the tip tube lengthened), and cut into equal segments if it
// is the driven element (2), into segments that shorten towards its ends
// otherwise; a tapered element at its steps.
MomElement momAnalysedElement(const ElementGeometry& g, int e, int basis, double k);

// The basis count for the elements 1 .. elementCount: the one asked, or for a
// tapered element among them enough for a segment on every tube a side.
int momBasisFor(const ElementGeometry& g, int elementCount, int basis);

}  // namespace lobecad::engine
