/*
 * Builds the report by printing pieces onto one PrinterPage, which keeps the current column and
 * collects the finished lines. The order of the calls is therefore the order on paper: the design
 * section, a dash line, then the frequency section. Helpers begin on a fresh line and end the one
 * they finish, except elementLine, which continues the line designSection began with the element's
 * label.
 */
#include "formats/report_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/printer_line.h"

namespace lobecad::formats {

namespace {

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
  // 144.3 gives 144, 14 and 1, so three digits. The limit also ends the loop for an infinite
  // frequency, which division never brings below 1.
  for (double whole = std::floor(frequency); whole >= 1 && digits < maxIntegerDigits; whole = std::floor(whole / 10))
    ++digits;
  std::string picture;
  for (; digits <= maxIntegerDigits; ++digits) {
    picture = std::string(static_cast<std::size_t>(digits), '#') + ".###";
    // A leading % marks a number too wide for its picture: 999.9996 rounds to 1000.000, fails
    // "###.###" and gets a fourth digit. If the widest picture fails too, it is returned as it is.
    if (core::formatPicture(picture, frequency).front() != '%') break;
  }
  return picture;
}

// Expects the row's label to be printed already and to end before column 20.
void elementLine(core::PrinterPage& page, const engine::DesignTable& design, int element) {
  using engine::DesignColumn;
  page.tab(20);
  page.print(core::formatPicture("###.###", design.value(element, DesignColumn::length)));
  if (element == 1) {
    // The reflector's spacing is 0 by definition; its digit falls under the spacings' last digit.
    page.tab(45);
    page.print(core::integerText(0));
  } else {
    page.tab(40);
    page.print(core::formatPicture("###.###", design.value(element, DesignColumn::spacing)));
  }
  page.tab(60);
  page.print(core::formatPicture("###.####", design.value(element, DesignColumn::diameter)));
  page.endLine();
}

void designSection(core::PrinterPage& page, const ReportInput& input) {
  const engine::DesignTable& design = input.design;
  // The count also bounds the row index, so it is held to the table's size; at 0 the headings are
  // printed without rows.
  const int n = std::clamp<int>(design.elementCount, 0, engine::maxElements);
  dashLine(page);
  page.print("LOBECAD CALCULATION OF " + core::numberToText(n) + " ELEMENT YAGI");
  page.endLine();
  if (!input.header.empty()) {
    page.print(input.header);
    page.endLine();
  }
  page.print(core::dateText(input.now));
  page.endLine();
  page.print(core::timeText(input.now).substr(0, 5));
  const std::string& fileName = input.fileName;
  if (!fileName.empty()) {
    // The name ends in column 77.
    const int pad = std::max(0, 66 - static_cast<int>(fileName.size()));
    // The 5 characters of the time, 66 for padding and name, and the 6 of "FILE: " make 77. A
    // longer name gets no padding and runs past that column.
    page.print(std::string(static_cast<std::size_t>(pad), ' ') + "FILE: " + fileName);
  }
  page.endLine();
  dashLine(page);

  page.print("ELEMENT:");
  // The headings move by print zones while the figures tab to fixed columns, so a heading's width
  // does not move the figures under it.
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
      // Directors count from 1, so element 3 is director 1.
      page.print("Director #:" + core::integerText(e - 2));
    }
    elementLine(page, design, e);
  }
}

void frequencySection(core::PrinterPage& page, const ReportInput& input) {
  const double marked = input.markedFrequency;
  page.print("Normalized Radiation Resistance at " + core::formatPicture(frequencyPicture(marked), marked) + " mHz is" +
             core::formatPicture("####.##", input.normalizedResistance) + " Ohms");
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

  for (const engine::AnalysisResult& r : input.rows) {
    page.print(core::formatPicture("###.###", r.frequency));
    page.tab(15);
    page.print(core::formatPicture("###.##", r.forwardGainDbi));
    page.tab(30);
    page.print(core::formatPicture("###.##", r.frontToBackDb));
    page.tab(44);
    // The impedance arrives as finished text and is printed unchanged.
    page.print(r.impedanceText);
    // The five-character field starts one column before its heading, so that both end in column
    // 70.
    page.tab(66);
    page.print(core::formatPicture("##.##", r.vswr));
    page.endLine();
  }
  dashLine(page);
}

}  // namespace

std::vector<std::string> reportLines(const ReportInput& input) {
  core::PrinterPage page;
  designSection(page, input);
  dashLine(page);
  frequencySection(page, input);
  return page.takeLines();
}

}  // namespace lobecad::formats
