#pragma once
// A program state on the headless platform with a 3-element 20 m design.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "support/headless_session.h"
#include "ui/char_sets.h"

namespace lobecad::studies::testing {

class StudyTest : public ::testing::Test, protected testsupport::HeadlessSession {
 protected:
  StudyTest() {
    st.chars = ui::buildCharSets();
    st.files.currentDirectory = "C:\\WORK";
    st.files.fileName = "BEAM3.INP";
  }

  // Half-lengths 0.2550, 0.2375, 0.2275 and spacings 0, 0.2, 0.35 wavelength at
  // 14.2 MHz, 2.54 cm tubing, in metres and centimetres.
  void setThreeElementDesign() {
    auto& d = st.design;
    d.elementCount = 3;
    d.unitSystem = engine::UnitSystem::MetersCentimeters;
    d.unitCode = "M";
    d.lengthUnitLabel = "M";
    d.diameterUnitLabel = "Cm";
    const char* cells[3][3] = {{"10.729", "0", "2.54"}, {"9.993", "4.208", "2.54"}, {"9.572", "7.363", "2.54"}};
    for (int e = 0; e < 3; ++e) {
      for (std::size_t c = 0; c < 3; ++c) d.text(e + 1, engine::designColumns.at(c)) = cells[e][c];
    }
  }

  void type(const std::string& keys) { hp.keyboard.type(keys); }
  void escape() { hp.keyboard.press(platform::Key::plain(27)); }
  // Text of a row with the side bars as code page 437 byte 179 shown as '|'.
  std::string rowText(int r) const {
    std::string t = hp.screen.rowText(r);
    for (char& c : t) {
      if (static_cast<unsigned char>(c) == 179) c = '|';
    }
    return t;
  }
  std::string cols(int r, int from, int to) const { return rowText(r).substr(from - 1, to - from + 1); }

  state::ProgramState& st = state;
  state::Session& s = session;
};

}  // namespace lobecad::studies::testing
