#include "nec/nec_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "nec/deck_reader.h"
#include "nec_support.h"

namespace lobecad::nec {
namespace {

using test::Example;
using test::failsWith;
using test::loadExample;
using Cards = std::vector<std::vector<std::string>>;

Cards cards(const std::string& deck, const std::string& name) {
  Cards found;
  std::istringstream in(deck);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (!fields.empty() && fields[0] == name) found.push_back(fields);
  }
  return found;
}

DeckRequest at(double mhz) {
  DeckRequest r;
  r.frequencies.startMhz = mhz;
  return r;
}

TEST(NecDeck, HoldsTheCardsOfTheDesign) {
  const Example example = loadExample("5EL6M.INP");
  const engine::ElementGeometry& g = example.geometry;
  DeckRequest request = at(50.0);
  request.frequencies.stepMhz = 0.05;
  request.frequencies.count = 11;
  request.comments = {"5EL6M.INP, 5 element Yagi"};
  const Deck deck = writeDeck(g, example.count(), request);
  EXPECT_EQ(deck.text.substr(0, 34), "CM 5EL6M.INP, 5 element Yagi\nCE\nGW");
  EXPECT_EQ(deck.text.substr(deck.text.size() - 3), "EN\n");

  const Cards wires = cards(deck.text, "GW");
  ASSERT_EQ(wires.size(), 5u);
  const double halfWave = lightSpeed / 50.5 / 2;  // at the highest frequency
  for (int e = 1; e <= 5; ++e) {
    const auto& w = wires[e - 1];
    SCOPED_TRACE(e);
    EXPECT_EQ(w[1], std::to_string(e));
    const int segments = std::stoi(w[2]);
    EXPECT_EQ(segments % 2, 1);
    EXPECT_EQ(segments, deck.segments[e]);
    EXPECT_GE(segments, 21 * 2 * g.halfLength[e] / halfWave);
    // Across the boom (y) at the element's place along it (x), in metres.
    EXPECT_EQ(std::stod(w[3]), g.position[e]);
    EXPECT_EQ(std::stod(w[6]), g.position[e]);
    EXPECT_EQ(std::stod(w[4]), -g.halfLength[e]);
    EXPECT_EQ(std::stod(w[7]), g.halfLength[e]);
    EXPECT_EQ(w[5], "0");
    EXPECT_EQ(w[8], "0");
    EXPECT_EQ(std::stod(w[9]), g.radius[e]);
  }
  EXPECT_EQ(cards(deck.text, "GE"), (Cards{{"GE", "0"}}));
  const Cards ex = cards(deck.text, "EX");
  ASSERT_EQ(ex.size(), 1u);
  EXPECT_EQ(ex[0],
            (std::vector<std::string>{"EX", "0", "2", std::to_string((deck.segments[2] + 1) / 2), "0", "1", "0"}));
  // nec2c runs a second RP card at the last frequency alone unless the FR
  // card comes again before it.
  EXPECT_EQ(cards(deck.text, "FR"),
            (Cards{{"FR", "0", "11", "0", "0", "50", "0.05"}, {"FR", "0", "11", "0", "0", "50", "0.05"}}));
  EXPECT_NE(deck.text.find("\nFR 0 11 0 0 50 0.05\nRP 0 1 361 1000 90 0 0 1\nFR 0 11 0 0 50 0.05\nRP 0 361 1"),
            std::string::npos)
      << deck.text;
  EXPECT_EQ(cards(deck.text, "RP"), (Cards{{"RP", "0", "1", "361", "1000", "90", "0", "0", "1"},
                                           {"RP", "0", "361", "1", "1000", "0", "0", "1", "0"}}));
  EXPECT_TRUE(cards(deck.text, "EK").empty());
  EXPECT_FALSE(deck.extendedKernel);
  EXPECT_EQ(deck.patternPoints, 361);

  // Comments longer than a card image go on as many cards as they need,
  // broken at blanks where they have them.
  std::string folder = "/home/station";
  for (int i = 0; i < 12; ++i) folder += "/designs_of_the_year_" + std::to_string(2000 + i);
  request.comments = {"LOBECAD 1.02: " + folder + "/BEAM.INP: 5 element Yagi, lengths in M, diameters in Cm"};
  const Deck wrapped = writeDeck(g, example.count(), request);
  std::istringstream in(wrapped.text);
  std::string comment;
  for (std::string line; std::getline(in, line) && line.rfind("CM ", 0) == 0;) {
    EXPECT_LE(line.size(), 80u) << line;
    comment += line.substr(3);
  }
  EXPECT_GT(wrapped.text.find("\nCE\nGW"), 160u);
  std::string unbroken = request.comments[0];
  std::erase(unbroken, ' ');
  std::erase(comment, ' ');
  EXPECT_EQ(comment, unbroken);

  // A diameter typed with a minus sign is analysed by its size; the deck
  // holds the same wire.
  engine::ElementGeometry negative = g;
  negative.radius[3] = -g.radius[3];
  const Deck signedDeck = writeDeck(negative, example.count(), request);
  EXPECT_EQ(cards(signedDeck.text, "GW"), cards(wrapped.text, "GW"));

  request.comments.clear();
  request.segments = 31;
  request.patternStepDeg = 2.5;
  const Deck fixed = writeDeck(g, example.count(), request);
  for (const auto& w : cards(fixed.text, "GW")) EXPECT_EQ(w[2], "31");
  EXPECT_EQ(cards(fixed.text, "EX")[0][3], "16");
  EXPECT_EQ(fixed.patternPoints, 145);
  EXPECT_FALSE(fixed.extendedKernel);
  request.frequencies.count = 1;
  EXPECT_EQ(cards(writeDeck(g, example.count(), request).text, "FR").size(), 1u);
}

TEST(NecDeck, SegmentsShorterThanEightRadiiTakeTheExtendedKernel) {
  const Example example = loadExample("5EL6M.INP");
  DeckRequest request = at(50.0);
  double shortest = example.geometry.halfLength[1];
  for (int e = 2; e <= example.count(); ++e) shortest = std::min(shortest, example.geometry.halfLength[e]);
  const double radius = example.geometry.radius[1];
  const int longest = static_cast<int>(2 * shortest / (8 * radius));
  for (const int segments : {longest % 2 == 1 ? longest : longest - 1, 201}) {
    SCOPED_TRACE(segments);
    request.segments = segments;
    const Deck deck = writeDeck(example.geometry, example.count(), request);
    const bool expected = 2 * shortest / segments < 8 * radius;
    EXPECT_EQ(deck.extendedKernel, expected);
    EXPECT_EQ(cards(deck.text, "EK").size(), expected ? 1u : 0u);
    // After the geometry, before the source.
    EXPECT_EQ(deck.text.find("\nGE 0\nEK 0\nEX ") != std::string::npos, expected);
  }
  // The default rule never goes below 8 radii on these thin rods.
  request.segments = 0;
  EXPECT_FALSE(writeDeck(example.geometry, example.count(), request).extendedKernel);
}

TEST(NecDeck, ATaperedElementIsWrittenTubeByTubeItsTipFollowingItsLength) {
  engine::ElementGeometry g;
  g.halfLength[1] = 1.45;
  g.radius[1] = 0.008;
  g.position[2] = 0.8;
  engine::ElementTaper& t = g.taper[2];
  t.count = 3;
  t.end = {0.5, 1.0, 1.4};
  t.radius = {0.01, 0.008, 0.006};
  t.equivalentHalfLength = 1.35;
  t.equivalentRadius = 0.008;
  g.halfLength[2] = 1.30;  // the tip 5 cm shorter
  g.radius[2] = 0.008;
  const Deck deck = writeDeck(g, 2, at(50.0));
  const Cards wires = cards(deck.text, "GW");
  ASSERT_EQ(wires.size(), 6u);
  // Tag, segments, x, y from, z, x, y to, z, radius: the centre tube across,
  // then each side's tubes out from it.
  const double from[] = {-0.5, 0.5, 1.0, -0.5, -1.0};
  const double to[] = {0.5, 1.0, 1.35, -1.0, -1.35};
  const double radius[] = {0.01, 0.008, 0.006, 0.008, 0.006};
  int segments = 0;
  for (std::size_t w = 1; w < 6; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(std::stoi(wires[w][1]), static_cast<int>(w) + 1);
    EXPECT_DOUBLE_EQ(std::stod(wires[w][3]), 0.8);
    EXPECT_NEAR(std::stod(wires[w][4]), from[w - 1], 1e-12);
    EXPECT_NEAR(std::stod(wires[w][7]), to[w - 1], 1e-12);
    EXPECT_NEAR(std::stod(wires[w][9]), radius[w - 1], 1e-12);
    segments += std::stoi(wires[w][2]);
  }
  EXPECT_EQ(deck.segments[2], segments);
  const int centre = std::stoi(wires[1][2]);
  EXPECT_EQ(centre % 2, 1);
  EXPECT_EQ(cards(deck.text, "EX").at(0),
            (std::vector<std::string>{"EX", "0", "2", std::to_string((centre + 1) / 2), "0", "1", "0"}));
}

TEST(NecDeck, DefaultSegmentsFollowTheRule) {
  const double f = 144.3;
  const double quarter = lightSpeed / f / 4;
  struct Case {
    const char* name;
    double halfLength, radius;
    int segments;
  };
  const Case cases[] = {
      {"a half wave of thin wire: 41", quarter, 0.0005, 41},
      {"a little longer: the next odd count", quarter * 1.03, 0.0005, 43},
      {"a full wave: 41 per half wave", 2 * quarter, 0.0005, 83},
      {"thick: no segment below 8 radii", quarter, 0.004, 31},
      {"very thick: still 21 per half wave", quarter, 0.02, 21},
      {"twelve half waves: no more than nec2c's matrix takes", 12 * quarter, 0.0005, maxSegments},
      {"electrically short: a centre segment with one on either side", quarter / 100, 0.0005, minSegments},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(defaultSegments(c.halfLength, c.radius, f), c.segments) << c.name;
  }
  // Frequencies no antenna sees still give a count within the bounds.
  EXPECT_EQ(defaultSegments(quarter, 0.0005, 1e300), maxSegments);
  EXPECT_EQ(defaultSegments(quarter, 0.0005, 1e-300), minSegments);
}

TEST(NecDeck, RefusesWhatNec2cCannotTake) {
  const Example example = loadExample("3EL20M.INP");
  const auto write = [&](DeckRequest r) { writeDeck(example.geometry, example.count(), r); };
  DeckRequest even = at(14.175);
  even.segments = 20;
  EXPECT_THROW(write(even), std::invalid_argument);
  DeckRequest huge = at(14.175);
  huge.segments = maxSegments + 2;
  EXPECT_THROW(write(huge), std::invalid_argument);
  EXPECT_THROW(write(at(0)), std::invalid_argument);
  DeckRequest downToZero = at(14);
  downToZero.frequencies.count = 3;
  downToZero.frequencies.stepMhz = -7;
  EXPECT_THROW(write(downToZero), std::invalid_argument);
  DeckRequest step = at(14.175);
  step.patternStepDeg = 7;
  EXPECT_THROW(write(step), std::invalid_argument);
  DeckRequest comment = at(14.175);
  comment.comments = {"two\nlines"};
  EXPECT_THROW(write(comment), std::invalid_argument);
}

TEST(NecImport, ExportedDeckReadsBackAsTheSameDesign) {
  for (const char* name : {"3EL20M.INP", "5EL6M.INP", "16EL2M.INP"}) {
    SCOPED_TRACE(name);
    const Example example = loadExample(name);
    const Deck deck = writeDeck(example.geometry, example.count(), at(100));
    const ImportedYagi yagi = readDeck(deck.text);
    ASSERT_EQ(yagi.elementCount, example.count());
    for (int e = 1; e <= example.count(); ++e) {
      EXPECT_EQ(yagi.geometry.halfLength[e], example.geometry.halfLength[e]) << e;
      EXPECT_EQ(yagi.geometry.radius[e], example.geometry.radius[e]) << e;
      EXPECT_EQ(yagi.geometry.position[e], example.geometry.position[e]) << e;
    }
    // As a design in metres it converts to the same geometry again.
    const engine::DesignTable design = designInMetres(yagi);
    EXPECT_EQ(design.unitCode, "M");
    engine::ElementGeometry again;
    design.toGeometry(again);
    for (int e = 1; e <= example.count(); ++e) {
      EXPECT_NEAR(again.halfLength[e], example.geometry.halfLength[e], 1e-14 * example.geometry.halfLength[e]);
      EXPECT_NEAR(again.radius[e], example.geometry.radius[e], 1e-14 * example.geometry.radius[e]);
      EXPECT_NEAR(again.position[e], example.geometry.position[e], 1e-14 * example.geometry.position[e]);
    }
  }
  // A design in metres comes back cell for cell.
  const Example metres = loadExample("5EL6M.INP");
  const engine::DesignTable back = designInMetres(readDeck(writeDeck(metres.geometry, metres.count(), at(50.15)).text));
  for (int e = 1; e <= 5; ++e) {
    for (const engine::DesignColumn column : engine::designColumns) {
      if (e == 1 && column == engine::DesignColumn::spacing) continue;  // the reflector's spacing is not a value
      EXPECT_EQ(back.text(e, column), metres.design.text(e, column)) << static_cast<int>(column) << "," << e;
    }
  }
}

TEST(NecImport, ReadsDecksOfOtherProgramsToo) {
  // Inches scaled to metres, a vertical beam along z with the boom along y,
  // the elements written out of order, commas, tabs and a D exponent.
  const std::string deck =
      "CM vertical 3 element\nCE\n"
      "GW 7,11,0,40,-100,0,40,100,0.25\n"
      "GW\t3\t11\t0\t-30\t-106\t0\t-30\t106\t.25\n"
      "GW 5 21 0 0 -102 0 0 102 2.5D-01\n"
      "GS 0 0 0.0254\n"
      "GE 0\nGN -1\nEK\nEX 0 5 11 0 1 0\nFR 0 1 0 0 28.5\nRP 0 1 1 1000 90 0 0 0\nXQ\nEN\n"
      "GA this follows EN and is never read\n";
  const ImportedYagi yagi = readDeck(deck);
  ASSERT_EQ(yagi.elementCount, 3);
  const double inch = 0.0254;
  EXPECT_NEAR(yagi.geometry.halfLength[1], 106 * inch, 1e-12);  // the reflector, behind the fed wire
  EXPECT_NEAR(yagi.geometry.halfLength[2], 102 * inch, 1e-12);
  EXPECT_NEAR(yagi.geometry.halfLength[3], 100 * inch, 1e-12);
  EXPECT_NEAR(yagi.geometry.position[2], 30 * inch, 1e-12);
  EXPECT_NEAR(yagi.geometry.position[3], 70 * inch, 1e-12);
  EXPECT_NEAR(yagi.geometry.radius[3], 0.25 * inch, 1e-15);

  // Segments numbered through the structure when the source names no tag.
  const ImportedYagi untagged =
      readDeck("GW 1 3 0 -1 0 0 1 0 .01\nGW 2 5 .3 -.9 0 .3 .9 0 .01\nGE 0\nEX 0 0 6 0 1\nEN\n");
  EXPECT_EQ(untagged.elementCount, 2);
  EXPECT_NEAR(untagged.geometry.position[2], 0.3, 1e-15);
  // CR LF and CR alone end lines as LF does.
  for (const std::string lineEnd : {"\r\n", "\r"}) {
    std::string other = deck;
    for (std::size_t at = other.find('\n'); at != std::string::npos; at = other.find('\n', at + lineEnd.size()))
      other.replace(at, 1, lineEnd);
    const ImportedYagi again = readDeck(other);
    ASSERT_EQ(again.elementCount, 3) << lineEnd.size();
    EXPECT_EQ(again.geometry.position[3], yagi.geometry.position[3]);
  }
}

TEST(NecImport, RefusesDecksThatAreNotSuchAYagi) {
  const std::string yagi3 = "GW 1 11 0 -1 0 0 1 0 .01\nGW 2 11 .4 -.95 0 .4 .95 0 .01\nGW 3 11 .8 -.9 0 .8 .9 0 .01\n";
  const std::string fed = "GE 0\nEX 0 2 6 0 1 0\nEN\n";
  struct Case {
    std::string deck;
    std::string message;
  };
  const Case cases[] = {
      {"GA 1 11 1 0 360 .01\n" + fed, "line 1: GA: an arc is not a straight element"},
      {yagi3 + "GM 0 1 0 0 0 0 0 1\n" + fed, "line 4: GM: moved or copied wires are not read"},
      {yagi3 + "GE 0\nLD 0 2 6 6 10\nEX 0 2 6 0 1 0\n", "line 5: LD: loads are not part of the model"},
      {yagi3 + "GE 1\nEX 0 2 6 0 1 0\n", "line 4: GE: a ground below the wires"},
      {yagi3 + "GE 0\nGN 1 0 0 0 13 .005\n", "line 5: GN: a ground"},
      {yagi3 + "GE 0\nZZ 1 2 3\n", "line 5: ZZ: not a NEC-2 card this import reads"},
      {yagi3 + "GE 0\nEX 1 2 6 0 1 0\n", "line 5: EX: source type 1; the driven element is fed by a voltage source"},
      {yagi3 + "GE 0\nEX 0 2 6 0 0 0\n", "EX: a source of 0 volts"},
      {yagi3 + "GE 0\nEX 0 2 5 0 1 0\n", "line 5: EX: segment 5 of wire tag 2 (line 2) is not its centre segment (6)"},
      {yagi3 + "GE 0\nEX 0 9 6 0 1 0\n", "line 5: EX: no wire carries tag 9"},
      {yagi3 + "GE 0\nEX 0 2 6 0 1 0\nEX 0 3 6 0 1 0\n", "line 6: EX: a second source"},
      {yagi3 + "GE 0\nEX 0 0 40 0 1 0\n", "line 5: EX: segment 40 is on no wire"},
      {yagi3 + "GE 0\nFR 0 1 0 0 28.5\n", "EX: no card names the driven element"},
      {"CM nothing\nEN\n", "GW: the deck has no wires"},
      {"GW 1 11 0 -1 0 0 1 0 .01\nGE 0\nEX 0 1 6 0 1 0\n", "GW: one wire"},
      {"GW 1 11 0 -1 0 0 1 0 0\n", "line 1: GW: a radius of 0 or less"},
      {"GW 1 0 0 -1 0 0 1 0 .01\n", "line 1: GW: a wire of 0 segments"},
      {"GW 1 11 0 -1 0 0 1 zero .01\n", "line 1: GW: field 8 (\"zero\") is not a number"},
      {"GW 1.5 11 0 -1 0 0 1 0 .01\n", "line 1: GW: field 1 (\"1.5\") is not a whole number"},
      {"GW 1 11 0 -1 0 0 -1 0 .01\n", "line 1: GW: a wire of length 0"},
      {yagi3 + "GS 0 0 0\n", "line 4: GS: a scale of 0 or less"},
      {yagi3 + "GS 0 0 1e300\n" + fed, "line 1: GW: wire tag 1 reaches beyond 1000 km"},
      {"GW 1 11 0 -1e200 0 0 1e200 0 .01\nGW 2 11 .4 -.95 0 .4 .95 0 .01\n" + fed,
       "line 1: GW: wire tag 1 reaches beyond"},
      {yagi3 + "GE 0\nGW 4 11 1.2 -.9 0 1.2 .9 0 .01\n", "line 5: GW: a wire after GE"},
      {"GW 1 12 0 -1 0 0 1 0 .01\nGW 2 12 .4 -.95 0 .4 .95 0 .01\nGE 0\nEX 0 2 6 0 1 0\n",
       "line 4: EX: wire tag 2 (line 2) has 12 segments, so none sits at its centre"},
      {"GW 1 11 0 -1 0 0 1 0 .01\nGW 2 11 .4 -.95 0 .4 .95 .1 .01\n" + fed,
       "line 2: GW: wire tag 2 is not parallel to the wire of line 1"},
      {"GW 1 11 0 -1 0 0 1 0 .01\nGW 2 11 .4 -.95 0 .4 .95 0 .01\nGW 3 11 .8 -.9 -.05 .8 .9 .05 .01\n" + fed,
       "line 3: GW: wire tag 3 is not parallel"},
      {"GW 1 11 0 -1 0 0 1 0 .01\nGW 2 11 0 1.05 0 0 3.05 0 .01\n" + fed,
       "line 2: GW: wire tag 2 is centred 2.05 m along the elements from the wire of line 1"},
      {"GW 1 11 0 -1 0 0 1 0 .01\nGW 2 11 .4 -.95 0 .4 .95 0 .01\nGW 3 11 .8 -.9 .1 .8 .9 .1 .01\n" + fed,
       "line 2: GW: wire tag 2 is centred 0.049614 m off the boom"},
      {"GW 1 11 0 -1 0 0 1 0 .01\nGW 2 11 .4 -.95 0 .4 .95 0 .01\nGW 3 11 .4 -.9 0 .4 .9 0 .01\n" + fed,
       "line 3: GW: wire tag 3 stands at the same place on the boom as the wire of line 2"},
      {yagi3 + "GW 4 11 1.2 -.9 0 1.2 .9 0 .01\nGW 5 11 1.6 -.9 0 1.6 .9 0 .01\nGE 0\nEX 0 3 6 0 1 0\n",
       "line 7: EX: the driven element is wire 3 of 5 along the boom; it must stand second"},
      // Two wires with one centre: the message names the second, not the first twice.
      {"GW 1 11 0 -1 0 0 1 0 .01\nGW 2 11 0 -.9 0 0 .9 0 .01\n" + fed,
       "line 2: GW: wire tag 2 stands where the wire of line 1 stands"},
      // A NUL byte in a card's name or a field keeps the reason after it.
      {yagi3 + std::string(1, '\0') + "Z 1\n" + fed, "line 4: \\x00Z: not a NEC-2 card this import reads"},
      {"GW 1 11 0 -1 0 0 1 0 .0" + std::string(1, '\0') + "1\n", "line 1: GW: field 9 (\".0\\x001\") is not a number"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(failsWith([&] { readDeck(c.deck); }, NecFailure::refusedDeck, c.message)) << c.deck;
  }
  std::string many;
  for (int e = 1; e <= 21; ++e) {
    many += "GW " + std::to_string(e) + " 11 " + std::to_string(e) + " -1 0 " + std::to_string(e) + " 1 0 .01\n";
  }
  EXPECT_TRUE(failsWith([&] { readDeck(many); }, NecFailure::refusedDeck, "line 21: GW: a wire beyond 20"));
}

}  // namespace
}  // namespace lobecad::nec
