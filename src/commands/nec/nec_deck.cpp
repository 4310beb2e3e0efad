#include "nec/nec_deck.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "core/number_text.h"
#include "engine/mom_elements.h"

namespace lobecad::nec {

namespace {

// Counts are worked out within these, so that no absurd frequency or size
// overflows the conversion to a whole number.
double withinCounts(double x) { return std::clamp(x, 1.0, maxSegments + 2.0); }

// The smallest odd whole number not below x (at least 1).
int oddAtLeast(double x) { return std::max(1, 2 * static_cast<int>(std::ceil((withinCounts(x) - 1) / 2)) + 1); }

// The largest odd whole number not above x (at least 1).
int oddAtMost(double x) { return std::max(1, 2 * static_cast<int>(std::floor((withinCounts(x) - 1) / 2)) + 1); }

std::string card(const std::string& name, const std::vector<std::string>& fields) {
  std::string line = name;
  for (const std::string& f : fields) line += " " + f;
  return line + "\n";
}

// nec2c fails on a card of more than 132 characters; the 80 columns of a
// card image suit every NEC-2 program.
constexpr std::size_t cardColumns = 80;

// A comment as CM cards of at most cardColumns each, broken at blanks where
// it has them: a long folder name must not stop the deck from loading.
std::string commentCards(std::string_view text) {
  constexpr std::size_t room = cardColumns - 3;  // after "CM "
  std::string cards;
  for (;;) {
    if (text.size() <= room) return cards + card("CM", {std::string(text)});
    std::size_t cut = text.rfind(' ', room);
    if (cut == std::string_view::npos || cut == 0) cut = room;
    cards += card("CM", {std::string(text.substr(0, cut))});
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return cards;
  }
}

std::string number(double value) { return core::exactNumber(value == 0 ? 0.0 : value); }  // no "-0"

}  // namespace

int defaultSegments(double halfLength, double radius, double highestFrequencyMhz) {
  const double halfWaves = 2 * halfLength / (lightSpeed / highestFrequencyMhz / 2);
  const int fine = oddAtLeast(41 * halfWaves);
  const int thinWire = oddAtMost(2 * halfLength / (thinWireRadii * radius));
  const int least = oddAtLeast(21 * halfWaves);
  return std::clamp(std::max(least, std::min(fine, thinWire)), minSegments, maxSegments);
}

namespace {

// A request NEC-2 can run; the pattern's steps from one end to the other.
double checkedPatternSteps(const DeckRequest& request) {
  const DeckFrequencies& f = request.frequencies;
  if (!(f.startMhz > 0) || f.count < 1 || !(f.startMhz + (f.count - 1) * f.stepMhz > 0)) {
    throw std::invalid_argument("the frequencies must be above 0 MHz");
  }
  if (request.segments != 0 &&
      (request.segments % 2 == 0 || request.segments < minSegments || request.segments > maxSegments)) {
    throw std::invalid_argument("the segment count must be odd, from " + std::to_string(minSegments) + " to " +
                                std::to_string(maxSegments));
  }
  const double steps = (request.ground ? 90 : 360) / request.patternStepDeg;
  if (request.ground && !(request.ground->heightM > 0 && std::isfinite(request.ground->heightM))) {
    throw std::invalid_argument("the height above the ground must be above 0");
  }
  if (!(request.patternStepDeg > 0) || std::abs(steps - std::round(steps)) > 1e-9) {
    throw std::invalid_argument(request.ground ? "the pattern step must divide 90 degrees"
                                               : "the pattern step must divide 360 degrees");
  }
  return steps;
}

// Where the source goes: a wire's tag and its segment.
struct FeedPoint {
  int tag = 0;
  int segment = 0;
};

// One GW card an element, along y at its place on the boom (x) and height (z);
// a tapered element's tubes one each, the centre tube across. The feed is the
// driven element's centre segment.
FeedPoint addWires(Deck& deck, const engine::ElementGeometry& geometry, int elementCount, const DeckRequest& request) {
  const double z = request.ground ? request.ground->heightM : 0;
  deck.segments.assign(elementCount + 1, 0);
  int tag = 0;
  FeedPoint feed;
  const auto wire = [&](int n, double x, double y0, double y1, double radius) {
    if (std::abs(y1 - y0) / n < thinWireRadii * radius) deck.extendedKernel = true;
    deck.text += card("GW", {std::to_string(++tag), std::to_string(n), number(x), number(y0), number(z), number(x),
                             number(y1), number(z), number(radius)});
  };
  for (int e = 1; e <= elementCount; ++e) {
    const double x = e == 1 ? 0 : geometry.position[e];
    const engine::ElementTubes tubes = engine::elementTubes(geometry, e);
    if (tubes.count >= 2) {
      // Tube ends are sums of the tubes' lengths: to the nanometre, so that a
      // deck shows 3.355 and not 3.3549999999999995.
      const auto end = [&](int t) { return std::round(tubes.end[t] * 1e9) / 1e9; };
      // Segments about as long as the element's count gives them.
      const double h = tubes.end[tubes.count - 1];
      double thinnest = tubes.radius[0];
      for (int t = 1; t < tubes.count; ++t) thinnest = std::min(thinnest, tubes.radius[t]);
      const int n =
          request.segments != 0 ? request.segments : defaultSegments(h, thinnest, request.frequencies.highestMhz());
      const double length = 2 * h / n;
      const int centre = oddAtLeast(std::round(2 * tubes.end[0] / length));
      wire(centre, x, -end(0), end(0), tubes.radius[0]);
      if (e == 2) feed = {tag, (centre + 1) / 2};
      int total = centre;
      for (double side : {1.0, -1.0}) {
        for (int t = 1; t < tubes.count; ++t) {
          const int count = std::max(1, static_cast<int>(std::round((tubes.end[t] - tubes.end[t - 1]) / length)));
          wire(count, x, side * end(t - 1), side * end(t), tubes.radius[t]);
          total += count;
        }
      }
      deck.segments[e] = total;
      continue;
    }
    const double h = geometry.halfLength[e];
    // The analysis takes a diameter typed with a minus sign as its size; NEC-2
    // refuses a negative radius.
    const double radius = std::abs(geometry.radius[e]);
    const int n =
        request.segments != 0 ? request.segments : defaultSegments(h, radius, request.frequencies.highestMhz());
    deck.segments[e] = n;
    wire(n, x, -h, h, radius);
    if (e == 2) feed = {tag, (n + 1) / 2};
  }
  return feed;
}

// The RP cards: over ground the elevation forward and back, in free space the
// E- and H-plane.
void addPatterns(Deck& deck, const DeckRequest& request, const std::string& frequencyCard) {
  const std::string points = std::to_string(deck.patternPoints);
  const std::string step = number(request.patternStepDeg);
  const bool several = request.frequencies.count > 1;
  if (request.ground) {
    deck.text += card("RP", {"0", points, "1", "1000", "0", "0", step, "0"});
    if (several) deck.text += frequencyCard;
    deck.text += card("RP", {"0", points, "1", "1000", "0", "180", step, "0"});
    return;
  }
  deck.text += card("RP", {"0", "1", points, "1000", "90", "0", "0", step});
  // nec2c runs a second RP card at the last frequency alone unless an FR card
  // starts the frequencies again.
  if (several) deck.text += frequencyCard;
  deck.text += card("RP", {"0", points, "1", "1000", "0", "0", step, "0"});
}

}  // namespace

Deck writeDeck(const engine::ElementGeometry& geometry, int elementCount, const DeckRequest& request) {
  const double steps = checkedPatternSteps(request);
  Deck deck;
  for (const std::string& c : request.comments) {
    if (c.find_first_of("\r\n") != std::string::npos) throw std::invalid_argument("a comment holds a line end");
    deck.text += commentCards(c);
  }
  deck.text += "CE\n";
  const FeedPoint feed = addWires(deck, geometry, elementCount, request);
  if (request.ground) {
    deck.text += "GE 1\n";
    const DeckGround& g = *request.ground;
    deck.text += g.perfect ? std::string("GN 1\n")
                           : card("GN", {"0", "0", "0", "0", number(g.permittivity), number(g.conductivity)});
  } else {
    deck.text += "GE 0\n";
  }
  if (deck.extendedKernel) deck.text += "EK 0\n";
  deck.text += card("EX", {"0", std::to_string(feed.tag), std::to_string(feed.segment), "0", "1", "0"});
  const DeckFrequencies& f = request.frequencies;
  const std::string frequencyCard =
      card("FR", {"0", std::to_string(f.count), "0", "0", number(f.startMhz), number(f.count > 1 ? f.stepMhz : 0)});
  deck.text += frequencyCard;
  deck.patternPoints = static_cast<int>(std::round(steps)) + 1;
  addPatterns(deck, request, frequencyCard);
  deck.text += "EN\n";
  return deck;
}

}  // namespace lobecad::nec
