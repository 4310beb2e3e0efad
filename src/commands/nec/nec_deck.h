#pragma once
// A design as a NEC-2 card deck: one straight wire (GW) per element in metres,
// the elements along y and the boom along x, the reflector at x = 0 and the
// directors towards +x; free space (GE 0); a voltage source on the driven
// element's centre segment (EX 0), after the extended thin-wire kernel (EK)
// when a segment is shorter than 8 radii; the frequencies (FR); the E-plane (the xy
// plane, theta 90) and the H-plane (the xz plane, phi 0) as radiation pattern
// cards (RP), the second after the FR card again when there are several
// frequencies; EN. A tapered element is written tube by tube: its centre tube
// one wire across, each side's tubes one wire each of its own radius.
#include <optional>
#include <string>
#include <vector>

#include "engine/design.h"
#include "engine/light_speed.h"

namespace lobecad::nec {

// NEC-2 works with the real wavelength.
using engine::lightSpeed;

// The bounds of a segment count: odd, so that the source sits on a centre
// segment, and small enough for nec2c's matrix (twenty elements of 201
// segments take it about a minute).
inline constexpr int minSegments = 3;
inline constexpr int maxSegments = 201;

// The default segmentation: per element the smallest odd count that gives 41
// segments per half wave at the highest frequency of the deck, but no segment
// shorter than 8 radii (the thin-wire kernel's limit), and never fewer than 21
// per half wave; always within minSegments to maxSegments, so an element many
// half waves long gets fewer. With it NEC-2's gain is settled to a few
// hundredths of a dB and its feed impedance to about an ohm.
int defaultSegments(double halfLength, double radius, double highestFrequencyMhz);

struct DeckFrequencies {
  double startMhz = 0;
  double stepMhz = 0;
  int count = 1;
  double highestMhz() const { return count > 1 && stepMhz > 0 ? startMhz + (count - 1) * stepMhz : startMhz; }
};

// A flat ground under the horizontal elements: perfect (GN 1), or real in
// NEC-2's reflection-coefficient approximation (GN 0) of a relative
// permittivity and conductivity (S/m).
struct DeckGround {
  bool perfect = true;
  double heightM = 0;
  double permittivity = 1;
  double conductivity = 0;
};

struct DeckRequest {
  std::vector<std::string> comments;  // CM cards, a long one over several
  DeckFrequencies frequencies;
  int segments = 0;  // the same count on every element; 0 for defaultSegments
  double patternStepDeg = 1;
  // Over ground the wires lie at its height (GE 1 and the GN card), and the
  // patterns are the elevation in the vertical plane through the boom: theta
  // 0 to 90 at phi 0 (forward, elevation 90 - theta) and at phi 180 (backward).
  std::optional<DeckGround> ground;
};

// E-plane points are phi = 0, step, ... 360 at theta = 90 (the angle from the
// forward direction is phi); H-plane points theta = 0, step, ... 360 at
// phi = 0 (the angle from the forward direction is theta - 90).
struct Deck {
  std::string text;
  std::vector<int> segments;    // per element, 1 to N (a tapered one's over all its wires)
  int patternPoints = 0;        // per plane, 0 to 360 inclusive (over ground theta 0 to 90)
  bool extendedKernel = false;  // an EK card: some segment is shorter than thinWireRadii radii
};

// Below this many radii a segment is too short for the thin-wire kernel.
inline constexpr double thinWireRadii = 8;

// std::invalid_argument for a segment count that is even or out of bounds, a
// pattern step that does not divide 360 (over ground 90) into whole steps, a
// ground height that is not positive, a frequency that
// is not positive, or a comment with a line end.
Deck writeDeck(const engine::ElementGeometry& geometry, int elementCount, const DeckRequest& request);

}  // namespace lobecad::nec
