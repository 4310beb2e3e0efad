/*
 * Asks for the reference frequency of a finished sweep, looks it up among the result table's rows
 * and evaluates the VSWR against the row found. The prompt repeats until the answer falls on a
 * swept point, and only then are the reference row and the values derived from it stored for the
 * chart prompt that follows.
 */
#include "studies/centre_frequency.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/text_number.h"
#include "engine/sweep_frequencies.h"
#include "studies/vswr_evaluation.h"
#include "ui/field_editor.h"
#include "ui/out_of_range.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {

state::FlowPoint runCentreFrequency(state::Session& s) {
  auto& screen = s.io.screen;
  auto& st = s.state;
  auto& sweep = st.sweep;
  // Read before anything is printed, since the prompt moves the cursor.
  const int messageRow = screen.cursorRow();
  // The first point counts as step zero: 20 points from 14 by 0.025 end at 14.475.
  sweep.endFrequency = (sweep.pointCount - 1) * sweep.increment + sweep.startFrequency;
  ui::CL1(screen, messageRow);

  for (;;) {
    st.results.referenceRow = 0;
    ui::printAt(screen, sweep.pointCount + 2, 3, "Center VSWR Frequency (mHz)");
    const ui::FieldResult field =
        ui::GK6(s.io, 9, st.chars.numericChars, core::numberToText(st.frequencySet.maximizingFrequency), 3, st.colors);
    const int fieldRow = field.row;
    if (field.escaped()) {
      screen.locate(fieldRow, 3);
      continue;
    }
    double& reference = st.frequency.referenceFrequency;
    // A kept answer takes the stored double directly, without a round trip through text. When that
    // double is zero, the field's text is converted instead.
    if (field.kept() && st.frequencySet.maximizingFrequency != 0) {
      reference = st.frequencySet.maximizingFrequency;
    } else {
      reference = core::textToNumber(field.text);
    }
    std::vector<double> rowFrequencies;
    for (int k = 1; k <= sweep.pointCount; ++k) rowFrequencies.push_back(st.results.table.row(k).frequency);
    const engine::CentrePoint centre =
        engine::findCentrePoint(rowFrequencies, sweep.startFrequency, sweep.increment, reference);
    if (centre.found == engine::CentrePoint::Found::outOfRange) {
      ui::BD(s.io);
      ui::showOutOfRange(s.io, st.colors, messageRow + 2);
      screen.locate(fieldRow, 3);
      continue;
    }
    if (centre.found == engine::CentrePoint::Found::betweenPoints) {
      ui::BD(s.io);
      screen.locate(fieldRow, 3);
      continue;
    }
    // The index counts from 0 and table rows from 1, so index 4 is row 5.
    st.results.referenceRow = static_cast<std::int16_t>(centre.index + 1);
    const engine::VswrReference ref =
        evaluateVswr(screen, st.results.table, sweep.pointCount, st.results.referenceRow, st.colors, fieldRow);
    st.results.normalizedResistance = ref.normalizedResistance;
    st.results.shuntReactance = ref.shuntReactance;
    return state::FlowPoint::chartPrompt;
  }
}

}  // namespace lobecad::studies
