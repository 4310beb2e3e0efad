// Decks over ground and the elevation figures read from nec2c's patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "nec/nec_deck.h"
#include "nec/nec_error.h"
#include "nec/nec_output.h"
#include "nec_support.h"

namespace lobecad::nec {
namespace {

// Splits each deck line at whitespace and keeps the lines whose first field equals the name, in
// deck order. The name itself stays as field 0, so the indexes in the tests count from it. A blank
// line gives no fields and has to be ruled out before fields[0] is read.
std::vector<std::vector<std::string>> cards(const std::string& deck, const std::string& name) {
  std::vector<std::vector<std::string>> found;
  std::istringstream in(deck);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (!fields.empty() && fields[0] == name) found.push_back(fields);
  }
  return found;
}

TEST(NecGroundDeck, PutsTheWiresAtTheHeightOverTheGround) {
  const test::Example example = test::loadExample("3EL20M.INP");
  struct Case {
    bool perfect;
    std::vector<std::string> gn;
  };
  // The request carries 13 and 0.005 in both cases, but over perfect ground the GN card must leave
  // them out.
  for (const Case& c : {Case{true, {"GN", "1"}}, Case{false, {"GN", "0", "0", "0", "0", "13", "0.005"}}}) {
    DeckRequest request;
    request.frequencies.startMhz = 14.175;
    request.patternStepDeg = 0.5;
    request.ground = DeckGround{c.perfect, 15, 13, 0.005};
    const Deck deck = writeDeck(example.geometry, example.count(), request);
    // With the name as field 0, a GW card has the tag and segment count next, then x, y, z of one
    // end in 3 to 5 and of the other in 6 to 8. Fields 5 and 8 are thus the two heights.
    for (const auto& w : cards(deck.text, "GW")) {
      EXPECT_EQ(w[5], "15");
      EXPECT_EQ(w[8], "15");
    }
    EXPECT_EQ(cards(deck.text, "GE").at(0), (std::vector<std::string>{"GE", "1"}));
    EXPECT_EQ(cards(deck.text, "GN").at(0), c.gn);
    // The elevation, forward (phi 0) and backward (phi 180), theta 0 to 90.
    const auto patterns = cards(deck.text, "RP");
    ASSERT_EQ(patterns.size(), 2U);
    EXPECT_EQ(patterns[0], (std::vector<std::string>{"RP", "0", "181", "1", "1000", "0", "0", "0.5", "0"}));
    EXPECT_EQ(patterns[1], (std::vector<std::string>{"RP", "0", "181", "1", "1000", "0", "180", "0.5", "0"}));
    // 90 / 0.5 + 1 = 181 angles; the count is for one pattern, not the sum of both.
    EXPECT_EQ(deck.patternPoints, 181);
  }
  DeckRequest request;
  request.frequencies.startMhz = 14.175;
  request.patternStepDeg = 8;  // divides 360, not 90
  request.ground = DeckGround{true, 15, 1, 0};
  EXPECT_THROW(writeDeck(example.geometry, example.count(), request), std::invalid_argument);
  // Back to a step that divides 90, so that only the zero height can cause the second throw.
  request.patternStepDeg = 1;
  request.ground->heightM = 0;
  EXPECT_THROW(writeDeck(example.geometry, example.count(), request), std::invalid_argument);
}

// A forward lobe in dB a parabola peaking at 21.3 degrees of elevation, the
// back a constant.
NecFrequencyResult syntheticElevation(double stepDeg) {
  NecFrequencyResult r;
  r.frequencyMhz = 14.175;
  r.patterns.resize(2);
  const int points = static_cast<int>(std::lround(90 / stepDeg)) + 1;
  for (int i = 0; i < points; ++i) {
    const double theta = i * stepDeg;
    const double e = 90 - theta;
    // The peak lies between two samples, at 21 and 21.5 degrees, so the largest sample alone would
    // give the wrong angle.
    r.patterns[0].push_back({theta, 0, 12 - (e - 21.3) * (e - 21.3) / 40});
    r.patterns[1].push_back({theta, 180, -3});
  }
  return r;
}

TEST(NecGroundFigures, FindTheTakeOffAngleGainFrontToBackAndBeamwidth) {
  const NecFrequencyResult r = syntheticElevation(0.5);
  const engine::GroundFigures f = necGroundFigures(r, 181, std::nullopt);
  EXPECT_NEAR(f.takeOffDeg, 21.3, 1e-9);  // a parabola is found exactly
  EXPECT_NEAR(f.gainDbi, 12, 1e-9);
  EXPECT_NEAR(f.frontToBackDb, 15, 1e-9);
  ASSERT_TRUE(f.elevationBeamwidthDeg.has_value());
  // Half power is 3.01 dB down, reached where (e - 21.3)^2 / 40 = 3.01, so 10.97 degrees to each
  // side and about 21.95 in all.
  EXPECT_NEAR(*f.elevationBeamwidthDeg, 2 * std::sqrt(40 * 10 * std::log10(2.0)), 0.01);
  const engine::GroundFigures at10 = necGroundFigures(r, 181, 10.0);
  // A given elevation moves the gain, here 11.3 degrees off the peak and so about 8.81 dBi, while
  // the take-off angle remains that of the peak.
  EXPECT_NEAR(at10.gainDbi, 12 - 11.3 * 11.3 / 40, 0.01);
  EXPECT_NEAR(at10.takeOffDeg, 21.3, 1e-9);
  EXPECT_THROW(necGroundFigures(r, 91, std::nullopt), NecError);
}

}  // namespace
}  // namespace lobecad::nec
