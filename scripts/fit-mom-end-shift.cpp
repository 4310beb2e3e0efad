// Fits the method of moments' end correction to NEC-2's lone wires and writes
// it as src/model/engine/mom_end_shift.cpp. For every basis count and every wire of
// tests/engine/fixtures/nec/lone-wires.txt it finds, by secant steps, the
// lengthening at which the method's feed reactance equals nec2c's (for the
// driven element), and the one at which the phase of the current a plane wave
// induces at the centre equals nec2c's (for the parasitic elements).
// Built and run by scripts/fit-mom-end-shift.sh.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis_model.h"
#include "engine/mom_method.h"

using namespace lobecad::engine;

namespace {

struct LoneWire {
  double reactance;
  double currentPhase;
};

// The total lengthening (wavelengths) that makes the method's figure of the
// wire equal NEC-2's: the feed reactance, or the induced current's phase.
double shiftFor(double halfLength, double radius, double target, int basis, bool driven) {
  const double k = 2 * M_PI;  // a wavelength of 1 m
  const auto figure = [&](double shift) {
    if (driven) return momLoneElementImpedance(halfLength + shift / 2, radius, basis, k).im - target;
    const Complex i = momLoneElementInducedCurrent(halfLength + shift / 2, radius, basis, k);
    return std::atan2(i.im, i.re) - target;
  };
  double s0 = 0.004;
  double s1 = 0.006;
  double f0 = figure(s0);
  double f1 = figure(s1);
  for (int i = 0; i < 60 && std::fabs(f1) > 1e-12 && f1 != f0; ++i) {
    const double s2 = s1 - f1 * (s1 - s0) / (f1 - f0);
    s0 = s1;
    f0 = f1;
    s1 = s2;
    f1 = figure(s1);
  }
  return s1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fit-mom-end-shift LONE_WIRES_FILE\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::map<std::pair<double, double>, LoneWire> nec;
  std::set<double> radii;
  std::set<double> halfLengths;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string word;
    double a, h, r, x, iRe, iIm;
    if (fields >> word && word == "wire" && fields >> a >> h >> r >> x >> iRe >> iIm) {
      nec[{a, h}] = {x, std::atan2(iIm, iRe)};
      radii.insert(a);
      halfLengths.insert(h);
    }
  }
  if (nec.size() != radii.size() * halfLengths.size()) {
    std::cerr << "the wires do not fill a grid of radii and half-lengths\n";
    return 1;
  }
  std::printf("// Written by scripts/fit-mom-end-shift.sh: do not edit.\n");
  std::printf("//\n");
  std::printf("// The method of moments' end correction: how much longer (in wavelengths of\n");
  std::printf("// total length) than its own length the method analyses an element, so that\n");
  std::printf("// a lone wire has the figure NEC-2 gives it (nec2c, EK,\n");
  std::printf("// tests/engine/fixtures/nec/lone-wires.txt): for the driven element its feed\n");
  std::printf("// reactance, for a parasitic element the phase of the current a plane wave\n");
  std::printf("// induces at its centre (the delta gap's own reactance differs between the\n");
  std::printf("// two methods, so the two are lengthened differently). By basis count, radius and\n");
  std::printf("// half-length in wavelengths; between the grid's points the shift goes\n");
  std::printf("// linearly in the logarithm of the radius and in the half-length, beyond it\n");
  std::printf("// it stays at the edge's values.\n");
  std::printf("#include \"engine/analysis_model.h\"\n\n");
  std::printf("#include <cmath>\n#include <stdexcept>\n#include <string>\n\n");
  std::printf("namespace lobecad::engine {\n\nnamespace {\n\n");
  std::printf("constexpr int radiusCount = %zu;\n", radii.size());
  std::printf("constexpr int lengthCount = %zu;\n", halfLengths.size());
  std::printf("constexpr double gridRadius[radiusCount] = {");
  for (auto it = radii.begin(); it != radii.end(); ++it) std::printf("%s%.10g", it == radii.begin() ? "" : ", ", *it);
  std::printf("};\n");
  std::printf("constexpr double gridHalfLength[lengthCount] = {");
  for (auto it = halfLengths.begin(); it != halfLengths.end(); ++it) {
    std::printf("%s%.10g", it == halfLengths.begin() ? "" : ", ", *it);
  }
  std::printf("};\n");
  std::printf("// [driven element, parasitic][basis / 2][radius][half-length]\n");
  std::printf("constexpr double gridShift[2][%d][radiusCount][lengthCount] = {\n", (maxMomBasis + 1) / 2);
  for (bool driven : {true, false}) {
    std::printf("    {\n");
    for (int basis = 1; basis <= maxMomBasis; basis += 2) {
      std::printf("        {  // %s, %d\n", driven ? "driven" : "parasitic", basis);
      for (double a : radii) {
        std::printf("            {");
        bool first = true;
        for (double h : halfLengths) {
          const LoneWire& wire = nec[{a, h}];
          std::printf("%s%.7f", first ? "" : ", ",
                      shiftFor(h, a, driven ? wire.reactance : wire.currentPhase, basis, driven));
          first = false;
        }
        std::printf("},\n");
      }
      std::printf("        },\n");
    }
    std::printf("    },\n");
  }
  std::printf("};\n\n");
  std::printf(R"(// The cell of v in an ascending grid and the fraction of the way across it,
// 0 or 1 at and beyond the edges.
template <int count>
std::pair<int, double> cell(const double (&grid)[count], double v, bool logarithmic) {
  if (!(v > grid[0])) return {0, 0};
  if (v >= grid[count - 1]) return {count - 2, 1};
  int i = 1;
  while (grid[i] < v) ++i;
  const double t = logarithmic ? std::log(v / grid[i - 1]) / std::log(grid[i] / grid[i - 1])
                               : (v - grid[i - 1]) / (grid[i] - grid[i - 1]);
  return {i - 1, t};
}

}  // namespace

double momEndShift(int basis, double radiusInWavelengths, double halfLengthInWavelengths, bool driven) {
  if (!validMomBasis(basis)) throw std::invalid_argument("momEndShift: basis count " + std::to_string(basis));
  const auto& table = gridShift[driven ? 0 : 1][(basis - 1) / 2];
  const auto [r, u] = cell(gridRadius, radiusInWavelengths, true);
  const auto [h, v] = cell(gridHalfLength, halfLengthInWavelengths, false);
  const double low = table[r][h] + v * (table[r][h + 1] - table[r][h]);
  const double high = table[r + 1][h] + v * (table[r + 1][h + 1] - table[r + 1][h]);
  return low + u * (high - low);
}

}  // namespace lobecad::engine
)");
  return 0;
}
