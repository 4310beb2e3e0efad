#pragma once
// The VSWR against the normalized radiation resistance: at the reference row the
// feed impedance is made resistive by a shunt reactance; every row's impedance in
// parallel with that reactance, scaled to the row's frequency, gives its matched
// impedance and its VSWR. Failures raise error 11 at the sites 610 to 617, the
// numbers these evaluations had when the screens made them.
#include <string>

#include "engine/result_table.h"

namespace lobecad::engine {

struct VswrReference {
  double normalizedResistance = 0;  // Rn = (R0² + X0²) / R0
  double shuntReactance = 0;        // Xp = -(R0² + X0²) / X0
  double frequency = 0;             // MHz, the reference row's
  double reactanceSign = 0;         // of X0: -1, 0 or 1
};

// A zero resistance or reactance at the reference is error 11.
VswrReference vswrReference(const AnalysisResult& referenceRow);

struct MatchedImpedance {
  double resistance = 0;
  double reactance = 0;
  double vswr = 0;
};

// The row's impedance with the shunt; a reflection magnitude of exactly 1 is
// error 11. The reference row itself is matched by definition: its VSWR is 1.
MatchedImpedance matchedImpedance(const VswrReference& reference, const AnalysisResult& row, bool isReferenceRow);

// Files matched impedance and VSWR into row k of the table.
void fileVswrRow(ResultTable& table, const VswrReference& reference, int k, int referenceRow);

// Files matched impedance and VSWR into rows 1 to count, in order, so that a
// failure leaves the rows before it filled.
VswrReference evaluateVswr(ResultTable& table, int count, int referenceRow);

// "The Normalized Radiation Resistance at 144.300 mHz is =   30.1 Ohms" as the
// sweep prints it from `column`: Rn however large still ends by column 79.
std::string normalizedResistanceLine(const VswrReference& reference, int column);

// A VSWR as the sweep's column shows it: "##.##" below 100, "###.#" from 100 on,
// at most 12 characters.
std::string vswrColumnText(double vswr);

}  // namespace lobecad::engine
