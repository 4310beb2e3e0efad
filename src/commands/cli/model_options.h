#pragma once
// --model and --basis, which every analysing subcommand takes, and how its
// output names the model it was computed with.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/table_output.h"
#include "engine/analysis_model.h"

namespace lobecad::cli {

// --model mom|emf (any letter case; mom by default) and --basis N (odd, the
// method of moments' basis functions on each element). --basis with --model emf is a usage error, found by
// checkModelOptions once the command line is read.
void addModelOptions(CLI::App& command, engine::ModelOptions& options);

// Also the ground of the method of moments: --height H (metres, or a number
// with m or ft), --ground perfect|average|poor|good|sea|salt or
// CONDUCTIVITY,PERMITTIVITY (average when only --height is given), and
// --elevation DEG, where gain and F/B are taken instead of at the take-off
// angle.

// Raises CommandError (usage) for --basis or a ground given with the
// induced-EMF model, and for --ground or --elevation without --height.
void checkModelOptions(const engine::ModelOptions& options);

// A named ground: conductivity (S/m) and relative permittivity.
struct NamedGround {
  const char* name;
  double conductivity;
  double permittivity;
};
// perfect is not among them: it has neither figure.
const std::vector<NamedGround>& namedGrounds();

// "15 m above average ground (conductivity 0.005 S/m, relative permittivity
// 13)", "10 m above perfect ground" or "free space".
std::string groundDescription(const engine::ModelOptions& options);
// "15 m above average ground", "15 m above ground of 0.002 S/m, 5": for titles.
std::string groundTitle(const engine::ModelOptions& options);

// "average", "perfect", "0.002,5" or "free space": the ground's short name.
std::string groundKey(const engine::ModelOptions& options);

// The basis functions on each element the method of moments uses.
int basisCount(const engine::ModelOptions& options);

// "method of moments (mom), 5 basis functions on each element" or "induced
// EMF (emf), the screens' method", for a text header; over ground followed by
// "; 15 m above average ground (...)".
std::string modelDescription(const engine::ModelOptions& options);

// The short name JSON and CSV carry: "mom" or "emf".
std::string modelKey(const engine::ModelOptions& options);

// {"model": "mom", "basis_per_element": 5} or {"model": "emf"}, added to a
// document; over ground also "ground": {"name", "height_m",
// "conductivity_s_per_m", "relative_permittivity", "elevation_deg"}.
void addModelJson(Json& document, const engine::ModelOptions& options);

}  // namespace lobecad::cli
