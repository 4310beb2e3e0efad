#pragma once
// Whole user roads through the real dispatcher on the headless platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flow/dispatcher.h"
#include "headless/headless_platform.h"
#include "support/golden.h"
#include "support/headless_session.h"
#include "support/screen_steps.h"

namespace lobecad::e2e {

using headless::SnapshotClock;
using testsupport::Steps;

class RoadTest : public ::testing::Test, protected testsupport::HeadlessSession {
 protected:
  RoadTest() : HeadlessSession("WORK") {}

  // Runs the program until it ends (true) or waits for a key that the script
  // does not have (false); every step played showed what it should.
  bool runRoad() {
    bool ended = false;
    try {
      flow::runProgram(session);
      ended = true;
    } catch (const platform::KeyScriptExhausted&) {
    }
    EXPECT_TRUE(stepsShown());
    return ended;
  }
  std::string golden(const std::string& name) const {
    return testsupport::compareWithGolden(LOBECAD_SOURCE_DIR, name, headless::screenDump(hp.screen));
  }
  std::string text(int row, int col, int count) const {
    return hp.screen.rowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
  }
  static std::string text(const platform::TextScreen& s, int row, int col, int count) {
    return s.rowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
  }
};

// A new 3-element design in feet and inches with the default diameter, typed
// into the table and accepted: from the start menu to the main menu.
inline const Steps newThreeElementSteps{
    {"N", "Total Number of Elements (Max = 20)"},
    {"3<Enter>", "Feet / Inches"},
    {"F", "Default Element Diameter = 0.875 in."},
    {"Y", "Reflector                                        0               0.87500"},
    {"17.5<Enter>", "Reflector            17.5000"},
    {"<Enter>", "Reflector            17.5000                     0               0.87500"},  // diameter kept
    {"17<Enter>", "Driven               17.0000"},
    {"5<Enter>", "Driven               17.0000                5.0000"},
    {"<Enter>", "Driven               17.0000                5.0000               0.87500"},
    {"16<Enter>", "Director  1          16.0000"},
    {"10.5<Enter>", "Director  1          16.0000               10.5000"},
    {"<Enter>", "Select Option"},
};
// The same keys as one string, for roads that weave other keys between them.
inline const std::string newThreeElementDesign = "N3\rFY17.5\r\r17\r5\r\r16\r10.5\r\r";

inline const std::string shortThreeElementFile = " 3\r\nE\r\n17.5\r\n17\r\n16\r\n0\r\n5\r\n";
inline const std::string threeElementFile =
    " 3\r\nE\r\n17.5\r\n17\r\n16\r\n0\r\n5\r\n10.5\r\n1.5\r\n1.25\r\n1\r\nBEAMDAT FILE\r\n03-15-1990\r\n";

}  // namespace lobecad::e2e
