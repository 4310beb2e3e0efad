#include "studies/centre_frequency.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/number_text.h"
#include "core/rounding.h"
#include "core/text_number.h"
#include "state/out_of_range.h"
#include "studies/vswr_evaluation.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {

double kilohertz(double megahertz) { return core::roundHalfEven(megahertz * 1000); }

state::FlowPoint runCentreFrequency(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  auto& sweep = st.sweep;
  const int messageRow = screen.cursorRow();
  sweep.endFrequency = (sweep.pointCount - 1) * sweep.increment + sweep.startFrequency;
  ui::CL1(screen, messageRow);

  for (;;) {
    st.results.referenceRow = 0;
    const double endKhz = kilohertz(sweep.endFrequency);
    const double startKhz = kilohertz(sweep.startFrequency);
    // A downward sweep ends below its start; the range runs between the two ends
    // either way, so that its points can be chosen.
    const double lowKhz = std::min(startKhz, endKhz);
    const double highKhz = std::max(startKhz, endKhz);

    ui::printAt(screen, sweep.pointCount + 2, 3, "Center VSWR Frequency (mHz)");
    const ui::FieldResult field =
        ui::GK6(s.io, 9, st.chars.numericChars, core::numberToText(st.frequencySet.maximizingFrequency()), 3, st.colors);
    const std::string& value = field.text;
    const int fieldRow = field.row;
    if (field.escaped()) {
      screen.locate(fieldRow, 3);
      continue;
    }
    double& reference = st.frequency.referenceFrequency;
    if ((value.empty() || value == "\r") && st.frequencySet.maximizingFrequency() != 0) {
      reference = st.frequencySet.maximizingFrequency();
    } else {
      reference = core::textToNumber(value);
    }
    const double centreKhz = kilohertz(reference);
    if (reference == 0 || centreKhz < lowKhz || centreKhz > highKhz) {
      ui::BD(s.io);
      state::showOutOfRange(s, messageRow + 2);
      screen.locate(fieldRow, 3);
      continue;
    }
    for (int k = 1; k <= sweep.pointCount; ++k) {
      if (kilohertz(st.results.table.row(k).frequency) == centreKhz) st.results.referenceRow = static_cast<std::int16_t>(k);
    }
    if (st.results.referenceRow == 0) {
      ui::BD(s.io);
      screen.locate(fieldRow, 3);
      continue;
    }
    const engine::VswrReference ref =
        evaluateVswr(screen, st.results.table, sweep.pointCount, st.results.referenceRow, st.colors, fieldRow);
    st.results.normalizedResistance = ref.normalizedResistance;
    st.results.shuntReactance = ref.shuntReactance;
    return state::FlowPoint::ChartPrompt;
  }
}

}  // namespace lobecad::studies
