#pragma once
// --model and --basis, which every analysing subcommand takes, and how its
// output names the model it was computed with.
#include <CLI/CLI.hpp>
#include <string>

#include "cli/table_output.h"
#include "engine/analysis_model.h"

namespace lobecad::cli {

// --model mom|emf (any letter case; mom by default) and --basis N (odd, the
// method of moments' basis functions on each element). --basis with --model emf is a usage error, found by
// checkModelOptions once the command line is read.
void addModelOptions(CLI::App& command, engine::ModelOptions& options);

// Raises CommandError (usage) for --basis given with the induced-EMF model.
void checkModelOptions(const engine::ModelOptions& options);

// The basis functions on each element the method of moments uses.
int basisCount(const engine::ModelOptions& options);

// "method of moments (mom), 5 basis functions on each element" or "induced
// EMF (emf), the screens' method", for a text header.
std::string modelDescription(const engine::ModelOptions& options);

// The short name JSON and CSV carry: "mom" or "emf".
std::string modelKey(const engine::ModelOptions& options);

// {"model": "mom", "basis_per_element": 5} or {"model": "emf"}, added to a
// document.
void addModelJson(Json& document, const engine::ModelOptions& options);

}  // namespace lobecad::cli
