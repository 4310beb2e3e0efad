#include "cli/model_options.h"

#include "cli/command_error.h"

namespace lobecad::cli {

void addModelOptions(CLI::App& command, engine::ModelOptions& options) {
  command
      .add_option_function<std::string>(
          "--model",
          [&options](const std::string& name) {
            // The check below has refused every other name.
            options.model = engine::modelFromName(name).value_or(engine::AnalysisModel::mom);
          },
          "The analysis: mom (method of moments, several basis functions on each element, close to NEC-2) or "
          "emf (induced EMF with one sinusoidal current an element: the screens' method and figures)")
      ->check(CLI::Validator(
          [](std::string& text) {
            return engine::modelFromName(text) ? std::string() : "must be mom or emf, not \"" + text + "\"";
          },
          ""))
      ->type_name("mom|emf")
      ->default_str("mom");
  command
      .add_option("--basis", options.basisPerElement,
                  "Basis functions on each element for --model mom, odd, 1 to " +
                      std::to_string(engine::maxMomBasis) + " (default " + std::to_string(engine::defaultMomBasis) +
                      ")")
      ->check(CLI::Validator(
          [](std::string& text) {
            const bool digits = !text.empty() && text.size() < 4 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            return digits && engine::validMomBasis(std::atoi(text.c_str()))
                       ? std::string()
                       : "must be odd, from 1 to " + std::to_string(engine::maxMomBasis) + ", not " + text;
          },
          ""))
      ->type_name("N");
}

void checkModelOptions(const engine::ModelOptions& options) {
  if (options.model == engine::AnalysisModel::emf && options.basisPerElement != 0)
    throw CommandError(ExitCode::usage, "--basis",
                       "applies to --model mom; the induced-EMF model has one current on each element");
}

int basisCount(const engine::ModelOptions& options) {
  return options.basisPerElement != 0 ? options.basisPerElement : engine::defaultMomBasis;
}

std::string modelDescription(const engine::ModelOptions& options) {
  if (options.model == engine::AnalysisModel::emf) return "induced EMF (emf), the screens' method";
  const int n = basisCount(options);
  return "method of moments (mom), " + std::to_string(n) + " basis function" + (n == 1 ? "" : "s") +
         " on each element";
}

std::string modelKey(const engine::ModelOptions& options) { return std::string(engine::modelName(options.model)); }

void addModelJson(Json& document, const engine::ModelOptions& options) {
  document["model"] = modelKey(options);
  if (options.model == engine::AnalysisModel::mom) {
    document["basis_per_element"] = basisCount(options);
  }
}

}  // namespace lobecad::cli
