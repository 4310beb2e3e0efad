#pragma once
// Whole user roads through the real dispatcher on the headless platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flow/dispatcher.h"
#include "headless/headless_platform.h"
#include "support/golden.h"

namespace lobecad::e2e {

using headless::SnapshotClock;

class RoadTest : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
  std::filesystem::path work = dir.path() / "WORK";
  bool made = std::filesystem::create_directory(work);
  headless::HeadlessPlatform hp{dir.path(), work};
  SnapshotClock clock{hp.screen};
  platform::Platform io{hp.screen, hp.graphics, hp.keyboard, hp.sound, clock, hp.printer, hp.files};
  state::ProgramState state;
  state::Session session{io, state};

  void type(const std::string& keys) { hp.keyboard.type(keys); }
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(work / name, std::ios::binary) << bytes;
  }
  // Runs the program until it ends (true) or waits for a key that the script
  // does not have (false).
  bool runRoad() {
    try {
      flow::runProgram(session);
      return true;
    } catch (const platform::KeyScriptExhausted&) {
      return false;
    }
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
// into the table and accepted.
inline const std::string newThreeElementDesign = "N3\rFY17.5\r\r17\r5\r\r16\r10.5\r\r";

inline const std::string shortThreeElementFile = " 3\r\nE\r\n17.5\r\n17\r\n16\r\n0\r\n5\r\n";
inline const std::string threeElementFile =
    " 3\r\nE\r\n17.5\r\n17\r\n16\r\n0\r\n5\r\n10.5\r\n1.5\r\n1.25\r\n1\r\nBEAMDAT FILE\r\n03-15-1990\r\n";

}  // namespace lobecad::e2e
