/*
 * Turns a finished sweep into the titles, captions and points of two pictures, a Smith chart and a
 * frequency plot. Both share the name, range and model texts, but they choose their reference
 * differently: an explicit --z0 takes the Smith chart off the normalized resistance, while the
 * plot looks only at whether the sweep has a reference.
 */
#include "cli/chart_data.h"

#include "cli/study_options.h"
#include "core/picture.h"

namespace lobecad::cli {

namespace {

// The design's name without its extension, as the screen's chart title has it.
std::string designName(const LoadedDesign& d) {
  std::string name = d.fileName;
  // Only the last extension goes, so beam.v2.inp becomes beam.v2; a name whose only dot comes
  // first, such as .inp, stays whole.
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string ohmsText(double ohms) { return core::trimmedPicture("#####.#", ohms); }

std::string rangeText(const SweepStudy& study) {
  // front() and back() need at least one row.
  if (study.rows.empty()) return "";
  return mhzText(study.rows.front().frequency) + " to " + mhzText(study.rows.back().frequency) + " MHz, " +
         std::to_string(study.rows.size()) + (study.rows.size() == 1 ? " point" : " points");
}

std::string modelText(const SweepStudy& study) {
  return study.model == engine::AnalysisModel::emf ? "induced EMF" : "method of moments";
}

}  // namespace

draw::SmithChartData smithChartData(const LoadedDesign& d, const SweepStudy& study, const SweepOptions& options) {
  draw::SmithChartData data;
  const std::string name = designName(d);
  data.title = (name.empty() ? "Smith chart" : "Smith chart of " + name) + ", " + modelText(study);
  const bool normalized = study.reference.has_value() && !options.z0Given;
  // The reference point stays marked even when --z0 switches the impedances to the line; -1 marks
  // none.
  data.markedIndex = study.reference ? study.referenceIndex : -1;
  if (normalized) {
    // A matched impedance equal to this resistance falls on the centre of the chart.
    data.z0 = study.reference->normalizedResistance;
    data.caption = "Matched feed impedance, normalized to " + ohmsText(data.z0) + " \u03A9 at " +
                   mhzText(study.reference->frequency) + " MHz; " + rangeText(study);
  } else {
    data.z0 = study.z0;
    data.caption = "Feed impedance against a " + plainNumber(study.z0) + " \u03A9 line; " + rangeText(study);
  }
  if (!study.ground.empty()) data.caption += "; " + study.ground;
  for (const engine::AnalysisResult& row : study.rows) {
    // The choice must agree with z0 above: matched impedances go with the normalized resistance,
    // feed impedances with the line.
    data.points.push_back(normalized ? draw::ImpedancePoint{row.frequency, row.matchedResistance, row.matchedReactance}
                                     : draw::ImpedancePoint{row.frequency, row.feedResistance, row.feedReactance});
  }
  return data;
}

draw::FrequencyPlotData frequencyPlotData(const LoadedDesign& d, const SweepStudy& study) {
  draw::FrequencyPlotData data;
  const std::string name = designName(d);
  // Over ground (the method of moments alone) the title names the ground for
  // the model, and the gain axis says the gain is at the take-off angle.
  data.title = (name.empty() ? std::string("Gain, F/B and VSWR") : name) + ", " +
               (study.ground.empty() ? modelText(study) : study.ground) + ": " + rangeText(study);
  if (!study.ground.empty()) data.gainLabel = "Gain at take-off (dBi)";
  const bool centred = study.reference.has_value();
  data.markedIndex = centred ? study.referenceIndex : -1;
  // The label and the values below depend on the same flag, so the axis names the impedance its
  // curve was measured against.
  data.vswrLabel = centred ? "VSWR (normalized, " + ohmsText(study.reference->normalizedResistance) + " \u03A9)"
                           : "VSWR (" + plainNumber(study.z0) + " \u03A9 line)";
  for (std::size_t k = 0; k < study.rows.size(); ++k) {
    const engine::AnalysisResult& row = study.rows[k];
    // Without a reference the VSWR comes from study.line, which is read by row index and so must
    // have an entry for each row.
    data.points.push_back(
        {row.frequency, row.forwardGainDbi, row.frontToBackDb, centred ? row.vswr : study.line[k].vswr});
  }
  return data;
}

draw::Page sweepSmithChart(const LoadedDesign& d, const SweepStudy& study, const SweepOptions& options) {
  return draw::smithChartPage(smithChartData(d, study, options));
}

// The options go unused but keep the signature that SweepPage requires.
draw::Page sweepFrequencyPlot(const LoadedDesign& d, const SweepStudy& study, const SweepOptions& /*options*/) {
  return draw::frequencyPlotPage(frequencyPlotData(d, study));
}

}  // namespace lobecad::cli
