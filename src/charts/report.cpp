#include "charts/report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/number_text.h"
#include "core/picture.h"
#include "core/printer_line.h"
#include "core/text_number.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"

namespace lobecad::charts {

namespace {

constexpr int headerLength = 60;
// The widest integer part a frequency picture is ever given.
constexpr int maxIntegerDigits = 16;

void dashLine(core::PrinterPage& page) {
  page.print(std::string(79, '-'));
  page.endLine();
}

// The number of digits of the frequency's integer part, none below 1 MHz (also
// below 0.1 MHz), widened when rounding to three decimals adds a digit.
std::string frequencyPicture(double frequency) {
  int digits = 0;
  for (double whole = std::floor(frequency); whole >= 1 && digits < maxIntegerDigits; whole = std::floor(whole / 10))
    ++digits;
  std::string picture;
  for (; digits <= maxIntegerDigits; ++digits) {
    picture = std::string(static_cast<std::size_t>(digits), '#') + ".###";
    if (core::formatPicture(picture, frequency).front() != '%') break;
  }
  return picture;
}

void elementLine(core::PrinterPage& page, const engine::AntennaDesign& design, int element) {
  const int row = element + 1;
  page.tab(20);
  page.print(core::formatPicture("###.###", core::textToNumber(design.cell(1, row))));
  if (element == 1) {
    // The reflector's spacing is 0 by definition; its digit falls under the spacings' last digit.
    page.tab(45);
    page.print(core::integerText(0));
  } else {
    page.tab(40);
    page.print(core::formatPicture("###.###", core::textToNumber(design.cell(2, row))));
  }
  page.tab(60);
  page.print(core::formatPicture("###.####", core::textToNumber(design.cell(3, row))));
  page.endLine();
}

void designSection(core::PrinterPage& page, const state::ProgramState& state, const core::CalendarTime& now) {
  const engine::AntennaDesign& design = state.design;
  const int n = std::clamp<int>(design.elementCount, 0, engine::maxElements);
  dashLine(page);
  page.print("LOBECAD CALCULATION OF " + core::numberToText(n) + " ELEMENT YAGI");
  page.endLine();
  if (!state.chart.reportHeader.empty()) {
    page.print(state.chart.reportHeader);
    page.endLine();
  }
  page.print(core::dateText(now));
  page.endLine();
  page.print(core::timeText(now).substr(0, 5));
  const std::string& fileName = state.files.fileName;
  if (!fileName.empty()) {
    // The name ends in column 77.
    const int pad = std::max(0, 66 - static_cast<int>(fileName.size()));
    page.print(std::string(static_cast<std::size_t>(pad), ' ') + "FILE: " + fileName);
  }
  page.endLine();
  dashLine(page);

  page.print("ELEMENT:");
  page.nextZone();
  page.print("LENGTH (" + design.lengthUnitLabel + ")");
  page.nextZone();
  page.print("SPACING FROM REF. (" + design.lengthUnitLabel + ")");
  page.nextZone();
  page.print("ELEMENT DIA. (" + design.diameterUnitLabel + ")");
  page.endLine();

  for (int e = 1; e <= n; ++e) {
    if (e == 1) {
      page.print("Reflector:");
    } else if (e == 2) {
      page.print("Driven Ele.:");
    } else {
      page.print("Director #:" + core::integerText(e - 2));
    }
    elementLine(page, design, e);
  }
}

void frequencySection(core::PrinterPage& page, const state::ProgramState& state) {
  const auto& results = state.results;
  // The resistance belongs to the reference row; its frequency is the marked one.
  const bool hasReference = results.referenceRow >= 1 && results.referenceRow <= engine::maxElements;
  const double marked =
      hasReference ? results.table.row(results.referenceRow).frequency : state.frequency.referenceFrequency;
  page.print("Normalized Radiation Resistance at " + core::formatPicture(frequencyPicture(marked), marked) +
             " mHz is" + core::formatPicture("####.##", results.normalizedResistance) + " Ohms");
  page.endLine();
  dashLine(page);

  page.print("FREQ (mHz)");
  page.tab(15);
  page.print("GAIN (dBi)");
  page.tab(30);
  page.print("F/B (dB)");
  page.tab(44);
  page.print("IMPEDANCE (ohms)");
  page.tab(67);
  page.print("VSWR");
  page.endLine();

  const int points = std::clamp<int>(state.sweep.pointCount, 0, engine::maxElements);
  for (int k = 1; k <= points; ++k) {
    const engine::AnalysisResult& r = results.table.row(k);
    page.print(core::formatPicture("###.###", r.frequency));
    page.tab(15);
    page.print(core::formatPicture("###.##", r.forwardGainDbi));
    page.tab(30);
    page.print(core::formatPicture("###.##", r.frontToBackDb));
    page.tab(44);
    page.print(r.impedanceText);
    page.tab(66);
    page.print(core::formatPicture("##.##", r.vswr));
    page.endLine();
  }
  dashLine(page);
}

}  // namespace

std::vector<std::string> reportLines(const state::ProgramState& state, const core::CalendarTime& now) {
  core::PrinterPage page;
  designSection(page, state, now);
  dashLine(page);
  frequencySection(page, state);
  return page.takeLines();
}

state::FlowPoint runHardCopy(state::Session& s) {
  platform::TextScreen& screen = s.io.screen;
  state::ProgramState& state = s.state;
  const ui::ScreenColors colors = state.colors;
  ui::normalColors(screen, colors);
  for (int row = 2; row <= 24; ++row) ui::CL1(screen, row);
  screen.locate(3, 3);
  screen.print("Enter Header: ");
  const ui::FieldResult field = ui::GK6(s.io, headerLength, state.chars.textChars, "", 0, colors);
  screen.setCursorVisible(false);
  if (!field.escaped()) {
    state.chart.reportHeader = field.text;
    for (const std::string& line : reportLines(state, s.io.clock.now())) s.io.printer.printLine(line);
    state.chart.reportHeader.clear();
  }
  ui::CL1(screen, 3);
  return state::FlowPoint::ChartOptions;
}

}  // namespace lobecad::charts
