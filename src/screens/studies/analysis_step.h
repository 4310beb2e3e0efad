#pragma once
// The per-point step: the one place through which every analysis starts, for
// the sweep and for the optimizer alike. It announces the optimizer's
// frequency on its first analysis, sets the frequency's text form, analyses the
// design, files the whole result row and polls once for Escape.
#include "engine/sweep_analysis.h"
#include "state/session.h"

namespace lobecad::studies {

enum class AnalysisEntry {
  announce,   // from the start: the optimizer header when it is due
  frequency,  // from the frequency's text form on
};

// After it returns, the caller continues with the row output (sweep) or the
// optimizer's continuation. A numeric failure raises core::RuntimeError.
// `computed` is this point's analysis when the sweep has made it already; the
// step files it instead of analysing again (its failure is raised here, in
// the point's turn).
void runAnalysisStep(state::Session& session, AnalysisEntry entry, const engine::SweepPoint* computed = nullptr);

// The " at ... mHz" and "VSWR at" header after the optimizer's title on row 1.
void drawOptimizerHeader(state::Session& session);

// Escape poll: one pending key is read without waiting; Escape drains the rest
// and sets interruptState to Stop. Any other key is consumed and ignored.
void pollForEscape(state::Session& session);

}  // namespace lobecad::studies
