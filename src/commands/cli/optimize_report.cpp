/*
 * Renders a finished OptimizeReport as a text page, CSV or JSON, and a running search's state as
 * one short line. The report is only read: apart from percentages, comparisons and unit changes,
 * the figures are printed as they were handed in. Before and after figures are paired by index, so
 * both sides must hold the same frequencies in the same order. The robust and NEC-2 parts depend
 * on the report's robust and verified flags, which must be set only once their figures are filled
 * in.
 */
#include "cli/optimize_report.h"

#include <algorithm>

#include "cli/design_checks.h"
#include "cli/model_options.h"
#include "cli/nec_options.h"
#include "cli/study_text.h"
#include "cli/tolerance_options.h"
#include "core/number_text.h"
#include "core/picture.h"
#include "core/printer_line.h"
#include "core/text_number.h"

namespace lobecad::cli {

namespace {

// The VSWR column's text inside a sentence: a wide figure fills its column
// and would run into the word before it.
std::string spacedVswr(double vswr) {
  std::string text = vswrText(vswr);
  return text.starts_with(' ') ? text : " " + text;
}

using Report = OptimizeReport;
using optimize::DimensionChange;

// Wording for the text page. Each text begins with a small letter, which textForm relies on when
// it turns the first one into a capital.
const char* reasonText(optimize::StopReason reason) {
  switch (reason) {
    case optimize::StopReason::converged: return "converged";
    case optimize::StopReason::timeLimit: return "time limit";
    case optimize::StopReason::evaluationLimit: return "evaluation limit";
    case optimize::StopReason::interrupted: return "stopped by the user";
  }
  return "";
}

// The same reasons as fixed tokens for the JSON, joined by underscores and apart from the page's
// wording, so that a sentence can be reworded without disturbing programs that read the JSON.
const char* reasonName(optimize::StopReason reason) {
  switch (reason) {
    case optimize::StopReason::converged: return "converged";
    case optimize::StopReason::timeLimit: return "time_limit";
    case optimize::StopReason::evaluationLimit: return "evaluation_limit";
    case optimize::StopReason::interrupted: return "interrupted";
  }
  return "";
}

// The result may carry leading blanks up to the picture's width. They line up the columns, and
// they are why the sentences below put no blank before a figure; progressText strips them.
std::string pictured(const char* picture, double value) { return core::formatPicture(picture, value); }

// BEFORE and AFTER side by side: the points, then the worst of the band.
void beforeAfterRows(core::PrinterPage& page, const optimize::BandFigures& before, const optimize::BandFigures& after) {
  page.tab(14);
  page.print("BEFORE");
  page.tab(47);
  page.print("AFTER");
  page.endLine();
  page.print("FREQ (MHz)");
  page.tab(14);
  page.print("GAIN (dBi)  F/B (dB)   VSWR");
  page.tab(47);
  page.print("GAIN (dBi)  F/B (dB)   VSWR");
  page.endLine();
  // Prints one half of a row. The half at column 14 also writes the label at the left margin, or
  // the frequency when the label is null, so it must be called before the half at column 47.
  const auto figures = [&](const char* label, double frequency, double gain, double fb, double vswr, int column) {
    if (column == 14) {
      page.print(label ? std::string(label) : pictured("####.###", frequency));
    }
    page.tab(column);
    page.print(pictured("####.##", gain));
    page.tab(column + 11);
    page.print(pictured("####.##", fb));
    page.tab(column + 21);
    page.print(vswrText(vswr));
  };
  // The length comes from before alone, so after must have at least as many points.
  for (std::size_t i = 0; i < before.points.size(); ++i) {
    const auto& b = before.points[i];
    const auto& a = after.points[i];
    figures(nullptr, b.frequencyMhz, b.gainDbi, b.frontToBackDb, b.vswr, 14);
    figures(nullptr, a.frequencyMhz, a.gainDbi, a.frontToBackDb, a.vswr, 47);
    page.endLine();
  }
  // Each figure is the worst of its own kind, so the three need not belong to the same frequency.
  // The 0 is never printed, since the label takes the frequency's place.
  figures("Worst of band", 0, before.minGainDbi, before.minFrontToBackDb, before.maxVswr, 14);
  figures(nullptr, 0, after.minGainDbi, after.minFrontToBackDb, after.maxVswr, 47);
  page.endLine();
}

// What NEC-2 says of each goal asked for, and its verdict.
void verifyLines(core::PrinterPage& page, const Report& r, const optimize::Goals& goals) {
  const auto line = [&page](const std::string& text) {
    page.print(text);
    page.endLine();
  };
  const optimize::BandFigures& b = r.necBefore;
  const optimize::BandFigures& a = r.necAfter;
  // A goal with weight 0 was not asked for and gets no line. The comparison uses the unrounded
  // values, so a rise from 12.341 to 12.344 prints as 12.34 -> 12.34 and still reads "higher";
  // equal values read "not higher".
  if (goals.gainWeight > 0) {
    line("NEC-2: lowest gain" + pictured("###.##", b.minGainDbi) + " ->" + pictured("###.##", a.minGainDbi) + " dBi, " +
         (a.minGainDbi > b.minGainDbi ? "higher." : "not higher."));
  }
  if (goals.frontToBackWeight > 0) {
    line("NEC-2: lowest F/B" + pictured("###.##", b.minFrontToBackDb) + " ->" + pictured("###.##", a.minFrontToBackDb) +
         " dB, " + (a.minFrontToBackDb > b.minFrontToBackDb ? "higher." : "not higher."));
  }
  // VSWR is judged against the wanted limit and not against the start. The limit is the one from
  // the options, not the slightly lower one the search aimed at: with 1.5 asked for, 1.498 is
  // "within".
  if (goals.swrWeight > 0) {
    line("NEC-2: highest VSWR" + spacedVswr(b.maxVswr) + " ->" + spacedVswr(a.maxVswr) + ", " +
         (a.maxVswr <= r.options.swrMax ? "within" : "above") + spacedVswr(r.options.swrMax) + " wanted.");
  }
  if (r.robust) line("NEC-2 judges the two designs as drawn; the model alone judges their builds.");
  // Must be tested before confirmed(), which is also false for a kept design and would make the
  // page say that NEC-2 rejected a result that does not exist.
  if (r.kept) {
    line("NEC-2 has no other design to judge: the start was kept.");
  } else if (r.confirmed()) {
    line("NEC-2 confirms the result is better (objective" + pictured("####.###", r.necObjectiveBefore) + " ->" +
         pictured("####.###", r.necObjectiveAfter) + ").");
  } else {
    line("NEC-2 does not confirm the result is better (objective" + pictured("####.###", r.necObjectiveBefore) + " ->" +
         pictured("####.###", r.necObjectiveAfter) + ").");
  }
}

// A sentence over as many lines of the page's width as it needs, broken at blanks.
void wrappedLines(core::PrinterPage& page, const std::string& text) {
  constexpr std::size_t width = 80;
  std::size_t start = 0;
  while (text.size() - start > width) {
    // The search for a blank starts one place past the last column, so a line can be filled
    // completely: with a blank at index 80, the first line takes characters 0 to 79 and the next
    // begins at 81.
    std::size_t cut = text.rfind(' ', start + width);
    // A stretch without a usable blank is cut hard at the width. This also ensures that start
    // moves on in every round, so the loop ends.
    if (cut == std::string::npos || cut <= start) cut = start + width;
    page.print(text.substr(start, cut - start));
    page.endLine();
    // The blank at the break is dropped; after a hard cut there is none, and no character is lost.
    start = cut < text.size() && text[cut] == ' ' ? cut + 1 : cut;
  }
  page.print(text.substr(start));
  page.endLine();
}

// "the lowest objective of the design and 20 builds" or "p5 of the objectives of ...".
std::string robustStatistic(const Report& r) {
  // The design itself counts as one more member of the set: 20 builds give 21 objectives. "worst"
  // and "p0" both arrive as percent 0 and so read the same.
  const std::string of = "the design and " + std::to_string(r.robustness.builds) + " builds";
  return r.robustness.percent == 0 ? "the lowest objective of " + of
                                   : "p" + plainNumber(r.robustness.percent) + " of the objectives of " + of;
}

// Builds the page from top to bottom: heading, before/after table, changed dimensions, how the
// search ended, remarks on what was not reached, and NEC-2's view if it was run. PrinterPage
// collects the lines, which are joined at the end with a newline after each, the last included.
std::string textForm(const Report& r) {
  core::PrinterPage page;
  page.print(designTitle(r.loaded));
  page.endLine();
  page.print("Band" + core::numberToText(r.band.low) + " to" + core::numberToText(r.band.high) + " MHz, " +
             std::to_string(r.frequencies.size()) + " points, VSWR against" + core::numberToText(r.options.z0) +
             " ohms");
  page.endLine();
  page.print("Model: " + modelDescription(r.options.model));
  page.endLine();
  page.endLine();
  beforeAfterRows(page, r.edgesBefore, r.edgesAfter);
  page.endLine();

  if (r.changes.empty()) {
    page.print("No dimension changed.");
    page.endLine();
  } else {
    page.print("DIMENSION (" + printableText(unitText(r.loaded.design.lengthUnitLabel)) + ")");
    page.tab(20);
    page.print("BEFORE");
    page.tab(34);
    page.print("AFTER");
    page.tab(48);
    page.print("CHANGE");
    page.endLine();
    for (const DimensionChange& c : r.changes) {
      // The change is worked out from the two texts shown in the row, so it agrees with what the
      // reader sees and not with an unrounded value inside the search. 100 to 103 gives 3.00 %.
      // The start must not be zero, as it is the divisor.
      const double before = core::textToNumber(c.before);
      const double after = core::textToNumber(c.after);
      std::string name = optimize::variableName(c.variable);
      // Makes the first letter a capital by plain arithmetic, which holds only for a name that
      // begins with a letter from a to z.
      name[0] = static_cast<char>(name[0] - 'a' + 'A');
      page.print(name);
      page.tab(20);
      page.print(printableText(c.before));
      page.tab(34);
      page.print(printableText(c.after));
      page.tab(46);
      page.print(pictured("####.##", (after - before) / before * 100) + " %");
      page.endLine();
    }
  }
  page.endLine();
  std::string reason = reasonText(r.outcome.reason);
  reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  page.print(reason + " after " + std::to_string(r.outcome.evaluations) + " evaluations in" +
             pictured("####.#", r.outcome.seconds) + " s.");
  page.endLine();
  // Higher is better for this figure, as confirmed() also assumes for NEC-2's.
  page.print("Objective" + pictured("####.###", r.objectiveBefore) + " ->" + pictured("####.###", r.objectiveAfter) +
             " (gain, F/B and VSWR folded by their weights).");
  page.endLine();
  // With --robust the search maximizes this figure and not the objective above, so the plain
  // objective may fall while this one rises. The sentence names the errors, the number of builds
  // and the seed, and is too long for one line.
  if (r.robust) {
    wrappedLines(page, "Robust objective" + pictured("####.###", r.robustBefore) + " ->" +
                           pictured("####.###", r.robustAfter) + ", the figure maximized: " + robustStatistic(r) +
                           " with " + errorsText(r.robustness.tolerances, r.robustness.distribution) + ", seed " +
                           std::to_string(r.robustness.seed) + ".");
  }
  if (r.kept) {
    page.print("Nothing better than the design was found in the model: it is written as it was.");
    page.endLine();
  }
  // The objective can rise through F/B or VSWR alone while the gain stands still or falls, so this
  // is said separately. Equal gain counts as no better.
  if (r.bandAfter.minGainDbi <= r.bandBefore.minGainDbi) {
    page.print("The band's lowest gain is no better than before.");
    page.endLine();
  }
  // Looks at all the band's points, so it also catches a peak that lies between the three
  // frequencies of the first table.
  if (r.bandAfter.maxVswr > r.options.swrMax) {
    page.print("VSWR target not reached: highest" + spacedVswr(r.bandAfter.maxVswr) + " against" +
               spacedVswr(r.options.swrMax) + " wanted.");
    page.endLine();
  }
  if (r.verified) {
    page.endLine();
    page.print("NEC-2 at the band's points (nec2c, " + std::to_string(r.necDrivenSegments) +
               " segments on the driven element" + (r.necExtendedKernel ? ", extended kernel" : "") + "):");
    page.endLine();
    page.endLine();
    // The same table as above, but here with a row for every band point instead of the edges and
    // centre.
    beforeAfterRows(page, r.necBefore, r.necAfter);
    page.endLine();
    verifyLines(page, r, r.goals);
  }
  std::string text;
  for (const std::string& line : page.lines()) text += line + "\n";
  return text;
}

// One quantity per row under five fixed columns, so optional parts add rows and never change the
// header. A cell that does not apply, such as the frequency of a band figure, is an empty string.
// Numbers go in unrounded by the page's pictures.
std::string csvForm(const Report& r) {
  CsvTable table({"quantity", "frequency_mhz", "element", "before", "after"});
  const auto figureRows = [&](const optimize::BandFigures& before, const optimize::BandFigures& after) {
    for (std::size_t i = 0; i < before.points.size(); ++i) {
      const auto& b = before.points[i];
      const auto& a = after.points[i];
      table.addRow({std::string("gain_dbi"), b.frequencyMhz, std::string(), b.gainDbi, a.gainDbi});
      table.addRow({std::string("front_to_back_db"), b.frequencyMhz, std::string(), b.frontToBackDb, a.frontToBackDb});
      table.addRow({std::string("vswr"), b.frequencyMhz, std::string(), b.vswr, a.vswr});
    }
  };
  figureRows(r.edgesBefore, r.edgesAfter);
  table.addRow({std::string("band_min_gain_dbi"), std::string(), std::string(), r.bandBefore.minGainDbi,
                r.bandAfter.minGainDbi});
  table.addRow({std::string("band_min_front_to_back_db"), std::string(), std::string(), r.bandBefore.minFrontToBackDb,
                r.bandAfter.minFrontToBackDb});
  table.addRow({std::string("band_max_vswr"), std::string(), std::string(), r.bandBefore.maxVswr, r.bandAfter.maxVswr});
  if (r.robust)
    table.addRow({std::string("robust_objective"), std::string(), std::string(), r.robustBefore, r.robustAfter});
  for (const DimensionChange& c : r.changes) {
    // A dimension is either a length or a spacing; whatever is not the length column is reported
    // as spacing.
    const bool length = c.variable.dimension == engine::DesignColumn::length;
    table.addRow({std::string(length ? "length" : "spacing"), std::string(), static_cast<long>(c.variable.element),
                  core::textToNumber(c.before), core::textToNumber(c.after)});
  }
  // The nec2_ prefix keeps these rows apart from the model's rows for the same quantity and
  // frequency.
  if (r.verified) {
    for (std::size_t i = 0; i < r.necBefore.points.size(); ++i) {
      const auto& b = r.necBefore.points[i];
      const auto& a = r.necAfter.points[i];
      table.addRow({std::string("nec2_gain_dbi"), b.frequencyMhz, std::string(), b.gainDbi, a.gainDbi});
      table.addRow(
          {std::string("nec2_front_to_back_db"), b.frequencyMhz, std::string(), b.frontToBackDb, a.frontToBackDb});
      table.addRow({std::string("nec2_vswr"), b.frequencyMhz, std::string(), b.vswr, a.vswr});
    }
    table.addRow({std::string("nec2_band_min_gain_dbi"), std::string(), std::string(), r.necBefore.minGainDbi,
                  r.necAfter.minGainDbi});
    table.addRow({std::string("nec2_band_min_front_to_back_db"), std::string(), std::string(),
                  r.necBefore.minFrontToBackDb, r.necAfter.minFrontToBackDb});
    table.addRow(
        {std::string("nec2_band_max_vswr"), std::string(), std::string(), r.necBefore.maxVswr, r.necAfter.maxVswr});
    table.addRow(
        {std::string("nec2_objective"), std::string(), std::string(), r.necObjectiveBefore, r.necObjectiveAfter});
  }
  return table.text();
}

// Carries the impedance at each point as well, which the text and CSV forms leave out.
Json figuresJson(const optimize::BandFigures& figures) {
  Json points = Json::array();
  for (const auto& p : figures.points) {
    points.push_back(Json{{"frequency_mhz", p.frequencyMhz},
                          {"gain_dbi", p.gainDbi},
                          {"front_to_back_db", p.frontToBackDb},
                          {"impedance_ohm", impedanceJson(p.resistance, p.reactance)},
                          {"vswr", p.vswr}});
  }
  return points;
}

Json worstJson(const optimize::BandFigures& figures) {
  return Json{{"min_gain_dbi", figures.minGainDbi},
              {"min_front_to_back_db", figures.minFrontToBackDb},
              {"max_vswr", figures.maxVswr}};
}

// The keys "robust" and "verify" are present in every document and null when that part was not
// asked for, so a reader can test the value without first looking for the key.
std::string jsonForm(const Report& r) {
  Json document = jsonDocument("optimize");
  document["design"] = designJson(r.loaded);
  addModelJson(document, r.options.model);
  document["output_file"] = r.options.output.target.path;
  document["band"] = Json{{"low_mhz", r.band.low}, {"high_mhz", r.band.high}, {"points", r.frequencies.size()}};
  document["z0_ohm"] = r.options.z0;
  // Only the edges and the centre are listed point by point; of the whole band the model's part
  // gives just the worst figures.
  document["before"] = Json{{"edges_and_centre", figuresJson(r.edgesBefore)},
                            {"band", worstJson(r.bandBefore)},
                            {"objective", r.objectiveBefore}};
  document["after"] = Json{{"edges_and_centre", figuresJson(r.edgesAfter)},
                           {"band", worstJson(r.bandAfter)},
                           {"objective", r.objectiveAfter}};
  Json changes = Json::array();
  for (const DimensionChange& c : r.changes) {
    const bool length = c.variable.dimension == engine::DesignColumn::length;
    // Each dimension appears both as a number and as its text, since the number alone would lose
    // the way the digits were written, such as trailing zeros.
    changes.push_back(Json{{"element", c.variable.element},
                           {"dimension", length ? "length" : "spacing"},
                           {"before", core::textToNumber(c.before)},
                           {"after", core::textToNumber(c.after)},
                           {"before_text", c.before},
                           {"after_text", c.after},
                           {"unit", unitText(r.loaded.design.lengthUnitLabel)}});
  }
  document["changes"] = changes;
  if (r.robust) {
    // Tolerances are held in metres and written in millimetres: 0.001 becomes 1.
    const optimize::Robustness& b = r.robustness;
    document["robust"] = Json{{"statistic", b.percent == 0 ? "worst" : "p" + plainNumber(b.percent)},
                              {"percent", b.percent},
                              {"builds", b.builds},
                              {"distribution", distributionName(b.distribution)},
                              {"tolerances_mm", Json{{"length", b.tolerances.length * 1000},
                                                     {"position", b.tolerances.position * 1000},
                                                     {"diameter", b.tolerances.diameter * 1000}}},
                              {"seed", b.seed},
                              {"objective_before", r.robustBefore},
                              {"objective_after", r.robustAfter}};
  } else {
    document["robust"] = nullptr;
  }
  document["design_kept"] = r.kept;
  document["evaluations"] = r.outcome.evaluations;
  document["seconds"] = r.outcome.seconds;
  document["stop_reason"] = reasonName(r.outcome.reason);
  if (r.verified) {
    // "confirmed" is also false when the start was kept, so it has to be read together with
    // "design_kept" to tell the two cases apart.
    document["verify"] = Json{{"nec2_segments", Json{{"rule", segmentsRule(r.options.segments)},
                                                     {"driven_element", r.necDrivenSegments},
                                                     {"extended_kernel", r.necExtendedKernel}}},
                              {"before", Json{{"points", figuresJson(r.necBefore)},
                                              {"band", worstJson(r.necBefore)},
                                              {"objective", r.necObjectiveBefore}}},
                              {"after", Json{{"points", figuresJson(r.necAfter)},
                                             {"band", worstJson(r.necAfter)},
                                             {"objective", r.necObjectiveAfter}}},
                              {"confirmed", r.confirmed()}};
  } else {
    document["verify"] = nullptr;
  }
  return jsonText(document);
}

}  // namespace

// There is no default case, so a compiler that checks switches can point out a format added later.
// The empty string is reached only by a value outside the three.
std::string optimizeTable(const OptimizeReport& report, TableFormat format) {
  switch (format) {
    case TableFormat::text: return textForm(report);
    case TableFormat::csv: return csvForm(report);
    case TableFormat::json: return jsonForm(report);
  }
  return std::string();
}

// The best design's worst figures over the band; the final table has the rest.
std::string progressText(const optimize::Progress& p) {
  // Takes off the blanks that pad a figure to its column, which would only lengthen a line that
  // has no columns.
  const auto trimmed = [](std::string t) { return t.erase(0, t.find_first_not_of(' ')); };
  return std::to_string(p.evaluations) + " evals, gain " + trimmed(pictured("###.##", p.best.minGainDbi)) +
         " dBi, F/B " + trimmed(pictured("###.##", p.best.minFrontToBackDb)) + " dB, VSWR " +
         trimmed(vswrText(p.best.maxVswr)) + ", " + trimmed(pictured("####.#", p.seconds)) + " s";
}

}  // namespace lobecad::cli
