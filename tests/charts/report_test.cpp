/*
 * Checks the printed hard copy of a beam design and its frequency sweep, line by line and blank by
 * blank. The fixture fills the session state with a two-element design and two sweep rows, and
 * each test changes only what it is about. Some tests go through the whole dialogue, with the keys
 * scripted before the call and the printer's lines read after it. Others call reportLines directly
 * with a fixed date, where only the formatting matters.
 */
#include "charts/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_session.h"
#include "ui/char_sets.h"

namespace lobecad::charts {
namespace {

const std::string dashes(79, '-');
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class HardCopy : public ::testing::Test, protected testsupport::HeadlessSession {
 protected:
  void SetUp() override {
    state.chars = ui::buildCharSets();
    hp.screen.setColors(state.colors.fg, state.colors.bg);
    hp.screen.clear();
    // The spellings "0.5" and ".5" differ on purpose: both have to print as 0.5000, so the report
    // formats the number and does not copy the text.
    design({{"17.5", "0", "0.5"}, {"16.8", "6.5", ".5"}});
    state.results.referenceRow = 2;
    state.results.normalizedResistance = 43.3333333;
    // The figures carry more decimals than the report shows, so rounding is tested too: 7.234
    // prints as 7.23 and 1.4567 as 1.46.
    sweepRow(1, 14.1, 7.234, 12.5, "  25.31 -j 12.05", 1.4567);
    sweepRow(2, 14.175, 7.5, 15.04, "  30 +j 1.5", 1);
    state.sweep.pointCount = 2;
  }

  // Rows of length, spacing and diameter texts, elements 1 to N, in feet and inches.
  void design(const std::vector<std::vector<std::string>>& elements) {
    // Each inner vector must hold three texts, because elements[e][c] is not range checked.
    // Elements count from 0 here and from 1 in the design.
    auto& d = state.design;
    d.elementCount = static_cast<std::int16_t>(elements.size());
    d.unitSystem = engine::UnitSystem::feetInches;
    d.unitCode = "E";
    d.lengthUnitLabel = "ft.";
    d.diameterUnitLabel = "in.";
    for (std::size_t e = 0; e < elements.size(); ++e)
      for (std::size_t c = 0; c < 3; ++c) d.text(static_cast<int>(e) + 1, engine::designColumns.at(c)) = elements[e][c];
  }
  void sweepRow(int k, double f, double gain, double fb, const std::string& impedance, double vswr) {
    auto& r = state.results.table.row(k);
    r.frequency = f;
    r.forwardGainDbi = gain;
    r.frontToBackDb = fb;
    r.impedanceText = impedance;
    r.vswr = vswr;
  }
  // The keys must include the one that ends the header field, or the script runs out and the call
  // throws. Enter and Escape both have to lead back to the chart options. The result refers to the
  // printer's own lines, not to a copy.
  const std::vector<std::string>& print(const std::string& keys) {
    hp.keyboard.type(keys);
    EXPECT_EQ(runHardCopy(session), state::FlowPoint::chartOptions);
    return hp.printer.lines;
  }

  static std::vector<std::string> designTitles() {
    return {"ELEMENT:" + blanks(6) + "LENGTH (ft.)" + blanks(2) + "SPACING FROM REF. (ft.)" + blanks(5) +
            "ELEMENT DIA. (in.)"};
  }
  // Values start at offsets 19, 39 and 59 whatever the label's length: "Reflector:" is 10
  // characters plus 9 blanks, "Driven Ele.:" 12 plus 7. The reflector's zero spacing is the
  // exception, a bare " 0 " at offset 44.
  static std::vector<std::string> twoElements() {
    return {"Reflector:" + blanks(9) + " 17.500" + blanks(18) + " 0 " + blanks(12) + "  0.5000",
            "Driven Ele.:" + blanks(7) + " 16.800" + blanks(13) + "  6.500" + blanks(13) + "  0.5000"};
  }
  // The impedance is printed as the text it is and padded to 22 characters (16 + 6 and 11 + 11),
  // which keeps the VSWR column in line.
  static std::vector<std::string> frequencySection() {
    return {
        "Normalized Radiation Resistance at 14.175 mHz is  43.33 Ohms",
        dashes,
        "FREQ (mHz)" + blanks(4) + "GAIN (dBi)" + blanks(5) + "F/B (dB)" + blanks(6) + "IMPEDANCE (ohms)" + blanks(7) +
            "VSWR",
        " 14.100" + blanks(7) + "  7.23" + blanks(9) + " 12.50" + blanks(8) + "  25.31 -j 12.05" + blanks(6) + " 1.46",
        " 14.175" + blanks(7) + "  7.50" + blanks(9) + " 15.04" + blanks(8) + "  30 +j 1.5" + blanks(11) + " 1.00",
        dashes};
  }
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(HardCopy, TwoElementsWithFileNameAndHeader) {
  state.files.fileName = "TEST.INP";
  const auto expected =
      std::vector<std::string>{dashes,       "LOBECAD CALCULATION OF  2 ELEMENT YAGI", "MY BEAM, 20 M",
                               "03-15-1990", "10:30" + blanks(58) + "FILE: TEST.INP",  dashes} +
      designTitles() + twoElements() + std::vector<std::string>{dashes} + frequencySection();
  // The header is typed in small letters and printed in capitals.
  EXPECT_EQ(print("My beam, 20 m\r"), expected);
  EXPECT_EQ(expected[4].size(), 77u);
  // The header serves one report only: it is empty again afterwards, and the prompt's row is
  // wiped.
  EXPECT_TRUE(state.chart.reportHeader.empty());
  EXPECT_EQ(hp.screen.rowText(3).substr(1, 78), blanks(78));
  EXPECT_FALSE(hp.screen.cursorVisible());
}

// An empty header drops its line altogether, and without a file name the time stands alone.
// Directors count from 1, starting at the third element.
TEST_F(HardCopy, FiveElementsWithoutFileNameOrHeader) {
  design({{"17.5", "0", "0.5"},
          {"16.8", "6.5", ".5"},
          {"16", "12", ".5"},
          {"15.9", "18.25", ".375"},
          {"15.5", "24", ".375"}});
  const auto expected =
      std::vector<std::string>{dashes, "LOBECAD CALCULATION OF  5 ELEMENT YAGI", "03-15-1990", "10:30", dashes} +
      designTitles() + twoElements() +
      std::vector<std::string>{
          "Director #: 1 " + blanks(5) + " 16.000" + blanks(13) + " 12.000" + blanks(13) + "  0.5000",
          "Director #: 2 " + blanks(5) + " 15.900" + blanks(13) + " 18.250" + blanks(13) + "  0.3750",
          "Director #: 3 " + blanks(5) + " 15.500" + blanks(13) + " 24.000" + blanks(13) + "  0.3750", dashes} +
      frequencySection();
  EXPECT_EQ(print("\r"), expected);
}

TEST_F(HardCopy, MarkedFrequencyGetsAsManyIntegerDigitsAsItHas) {
  struct Case {
    double frequency;
    std::string shown;
  };
  for (const Case& c : {Case{14.175, "14.175"}, Case{144.2, "144.200"}, Case{1296, "1296.000"}, Case{3.5, "3.500"},
                        Case{0.5, ".500"}, Case{0.05, ".050"}, Case{9.9996, "10.000"}}) {
    state.results.table.row(2).frequency = c.frequency;
    const auto lines = reportLines(state, {1990, 3, 15, 10, 30, 0});
    // Index 9 holds only without a header line: five heading lines, the titles, two elements and a
    // rule come first.
    EXPECT_EQ(lines.at(9), "Normalized Radiation Resistance at " + c.shown + " mHz is  43.33 Ohms") << c.frequency;
  }
}

// 1000 is too wide for the column and gets a percent sign in front, yet the later values must stay
// at offsets 44 and 59.
TEST_F(HardCopy, OverlongLengthKeepsTheFollowingColumns) {
  design({{"1000", "0", "0.5"}, {"16.8", "1000", ".5"}});
  const auto lines = reportLines(state, {1990, 3, 15, 10, 30, 0});
  const std::string reflector = lines.at(6);
  const std::string driven = lines.at(7);
  EXPECT_EQ(reflector.substr(0, 24), "Reflector:" + blanks(9) + "%1000");
  EXPECT_EQ(reflector.substr(44), " 0 " + blanks(12) + "  0.5000");
  EXPECT_EQ(driven.substr(39, 5), "%1000");
  EXPECT_EQ(driven.substr(59), "  0.5000");
}

TEST_F(HardCopy, EscapePrintsNothing) {
  state.chart.reportHeader = "";
  hp.screen.locate(12, 10);
  hp.screen.print("left over");
  EXPECT_TRUE(print("abc\x1b").empty());
  EXPECT_EQ(hp.screen.rowText(3).substr(1, 78), blanks(78));
  EXPECT_EQ(hp.screen.rowText(12).substr(1, 78), blanks(78));
  EXPECT_FALSE(hp.screen.cursorVisible());
}

TEST_F(HardCopy, HeaderPromptOpensItsFieldAfterThePrompt) {
  hp.keyboard.type("ab");
  // No key ends the field, so the exception stops the dialogue in mid-entry and leaves the screen
  // to be inspected.
  EXPECT_THROW(runHardCopy(session), platform::KeyScriptExhausted);
  EXPECT_EQ(hp.screen.rowText(3).substr(2, 17), "Enter Header:  ab");
  // The field opened at column 17, right after the prompt: the cursor follows "ab".
  EXPECT_EQ(hp.screen.cursorRow(), 3);
  EXPECT_EQ(hp.screen.cursorCol(), 20);
}

}  // namespace
}  // namespace lobecad::charts
