#pragma once
// The geometry the analysis computes with: per element, in metres.
#include <array>

namespace lobecad::engine {

inline constexpr int maxElements = 20;
inline constexpr int packedSize = (maxElements + 1) * maxElements / 2;

// The most tube sections a side the method of moments follows step by step:
// one segment each at its most basis functions.
inline constexpr int maxTaperSections = 8;

// A tapered element's tubes, a side from the centre out, for the method of
// moments; the element's halfLength and radius are its uniform equivalent,
// which the induced-EMF model analyses. The tubes follow that equivalent: a
// longer or shorter element has its tip tube trimmed by the same amount, a
// thicker one every tube thickened in proportion.
struct ElementTaper {
  int count = 0;                               // sections a side; below 2, the element is uniform
  std::array<double, maxTaperSections> end{};  // from the centre; the tip's is the tubes' half-length
  std::array<double, maxTaperSections> radius{};
  double equivalentHalfLength = 0;  // the uniform equivalent these tubes were taken for
  double equivalentRadius = 0;
};

// Indexed 1 to 20 (index 0 unused).
struct ElementGeometry {
  std::array<double, maxElements + 1> halfLength{};
  std::array<double, maxElements + 1> radius{};
  std::array<double, maxElements + 1> position{};
  std::array<ElementTaper, maxElements + 1> taper{};
};

}  // namespace lobecad::engine
