/*
 * Fills engine::ModelOptions from the command line and words the result for text, titles and JSON.
 * Each option is validated alone while parsing; checkModelOptions must run afterwards, because the
 * options can come in any order and only then can their combinations be judged. Unset values carry
 * meaning throughout: a basis of 0, a height of 0 and the freeSpace kind all stand for "not
 * given". The describing functions share groundKey and basisCount, so the outputs agree on names
 * and defaults.
 */
#include "cli/model_options.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "cli/command_error.h"
#include "cli/number_options.h"

namespace lobecad::cli {

// Names must be in lower case, since parseGround compares them with lowered input. Order matters
// too: groundKey returns the first entry whose figures match, so a beam over "salt" is reported as
// "sea".
const std::vector<NamedGround>& namedGrounds() {
  // The usual broadcasting figures (conductivity S/m, relative permittivity).
  static const std::vector<NamedGround> grounds{
      {"poor", 0.001, 5},                            // dry, sandy or rocky ground; cities
      {"average", 0.005, 13}, {"good", 0.0303, 20},  // rich, moist farmland
      {"sea", 5, 81},         {"salt", 5, 81},       // salt water: the sea's figures
  };
  return grounds;
}

namespace {

std::string lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An error text, empty when the ground is understood and set in g.
std::string parseGround(const std::string& text, engine::GroundOptions& g) {
  const std::string name = lower(text);
  if (name == "perfect") {
    // Only the kind is set; figures already in g stay. With --height handled first, average's
    // 0.005 and 13 can remain under a perfect ground, so readers must look at kind before using
    // them.
    g.kind = engine::GroundKind::perfect;
    return {};
  }
  for (const NamedGround& n : namedGrounds()) {
    if (name == n.name) {
      g.kind = engine::GroundKind::real;
      g.conductivity = n.conductivity;
      g.permittivity = n.permittivity;
      return {};
    }
  }
  // Splits at the first comma: "0.005,13" gives "0.005" and "13". A second comma stays in the
  // permittivity part and is left for isNumberText to judge.
  const std::size_t comma = text.find(',');
  std::string wanted =
      "must be perfect, poor, average, good, sea, salt or CONDUCTIVITY,PERMITTIVITY (S/m, relative: 0.005,13), not \"" +
      text + "\"";
  if (comma == std::string::npos) return wanted;
  const std::string sigma = text.substr(0, comma);
  const std::string epsilon = text.substr(comma + 1);
  if (!isNumberText(sigma) || !isNumberText(epsilon)) return wanted;
  const double conductivity = numberValue(sigma);
  const double permittivity = numberValue(epsilon);
  // Written as a negated comparison so that NaN is refused as well; a conductivity of exactly 0 is
  // accepted.
  if (!(conductivity >= 0) || !std::isfinite(conductivity) || conductivity > 1e6)
    return "conductivity must be 0 to 1e6 S/m, not " + sigma;
  if (!(permittivity >= 1) || !std::isfinite(permittivity) || permittivity > 1e6)
    return "relative permittivity must be 1 to 1e6, not " + epsilon;
  // g is written only after both figures have passed, so a refused text leaves it unchanged.
  g.kind = engine::GroundKind::real;
  g.conductivity = conductivity;
  g.permittivity = permittivity;
  return {};
}

// The height in metres, or an error text: a number, with m or ft after it.
std::string parseHeight(const std::string& text, double& metres) {
  std::string number = text;
  double scale = 1;
  const std::string name = lower(text);
  // The unit may be in either case, and the size tests require something before it: a bare "ft" or
  // "m" stays whole and goes to the number test as it is. "49ft" becomes 49 * 0.3048 = 14.9352
  // metres.
  if (name.size() > 2 && name.ends_with("ft")) {
    number = text.substr(0, text.size() - 2);
    scale = 0.3048;
  } else if (name.size() > 1 && name.ends_with("m")) {
    number = text.substr(0, text.size() - 1);
  }
  if (!isNumberText(number)) return "must be a height in metres (15, 15m or 49ft), not \"" + text + "\"";
  const double value = numberValue(number) * scale;
  // The limits apply after conversion to metres: "32808ft" is 9999.8784 and passes, "32809ft" is
  // 10000.1832 and doesn't. Refusing 0 matters elsewhere, as a height of 0 means that --height was
  // not given.
  if (!(value > 0) || !(value <= 10000)) return "must be above 0 and at most 10 km, not \"" + text + "\"";
  metres = value;
  return {};
}

// Default stream formatting keeps six significant digits, so 0.0303 stays as it is but 1234567
// would read 1.23457e+06. The text is for display and can lose precision.
std::string numberText(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

// The callbacks hold a reference to options, which must therefore outlive the parsing. Each
// validator returns an empty string to accept a value and runs before its callback, which is why
// the callbacks can discard the parsers' error texts.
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
                  "Basis functions on each element for --model mom, odd, 1 to " + std::to_string(engine::maxMomBasis) +
                      " (default " + std::to_string(engine::defaultMomBasis) + ")")
      ->check(CLI::Validator(
          [](std::string& text) {
            // At most three characters, all digits: signs, decimals and blanks are refused, and
            // the number is too short to overflow atoi.
            const bool digits =
                !text.empty() && text.size() < 4 && text.find_first_not_of("0123456789") == std::string::npos;
            return digits && engine::validMomBasis(std::atoi(text.c_str()))
                       ? std::string()
                       : "must be odd, from 1 to " + std::to_string(engine::maxMomBasis) + ", not " + text;
          },
          ""))
      ->type_name("N");
  command
      .add_option_function<std::string>(
          "--height",
          [&options](const std::string& text) {
            (void)parseHeight(text, options.ground.heightM);
            // Makes the result independent of which callback runs first. If --ground came earlier,
            // its kind is no longer freeSpace and is kept; if it comes later, it overwrites the
            // average set here.
            if (options.ground.kind == engine::GroundKind::freeSpace) {
              // Average ground unless --ground names another.
              (void)parseGround("average", options.ground);
            }
          },
          "The beam's height above the ground, in metres (or with m or ft after the number), for --model mom: "
          "the analysis includes the ground (average unless --ground says) and its figures the take-off angle")
      ->check(CLI::Validator(
          [](std::string& text) {
            // Parses into a throwaway value, for the error text alone; the callback parses again
            // to store the height.
            double metres = 0;
            return parseHeight(text, metres);
          },
          ""))
      ->type_name("H");
  command
      .add_option_function<std::string>(
          "--ground", [&options](const std::string& text) { (void)parseGround(text, options.ground); },
          "The ground under the beam at --height: perfect, poor (0.001 S/m, 5), average (0.005 S/m, 13), good "
          "(0.0303 S/m, 20), sea or salt (5 S/m, 81), or CONDUCTIVITY,PERMITTIVITY in S/m and relative")
      ->check(CLI::Validator(
          [](std::string& text) {
            engine::GroundOptions g;
            return parseGround(text, g);
          },
          ""))
      ->type_name("GROUND")
      ->default_str("average");
  command
      .add_option_function<double>(
          "--elevation", [&options](double deg) { options.ground.elevationDeg = deg; },
          "Over ground: take gain and F/B at this elevation in degrees (above 0, at most 90) instead of at the "
          "take-off angle")
      ->check(CLI::Validator(
          [](std::string& text) {
            // NaN fails both comparisons and is refused; 0 is excluded and 90 is allowed.
            const bool ok = isNumberText(text) && numberValue(text) > 0 && numberValue(text) <= 90;
            return ok ? std::string() : "must be an elevation above 0 and at most 90 degrees, not " + text;
          },
          ""))
      ->type_name("DEG");
}

// Options that pass have either a height and a ground or neither, since --height always sets a
// ground kind. With the emf model they also have no basis, ground or elevation, so later code
// needs no further tests of these combinations.
void checkModelOptions(const engine::ModelOptions& options) {
  if (options.model == engine::AnalysisModel::emf && options.basisPerElement != 0)
    throw CommandError(ExitCode::usage, "--basis",
                       "applies to --model mom; the induced-EMF model has one current on each element");
  const engine::GroundOptions& g = options.ground;
  // Comes before the emf test below, so --ground with --model emf but no --height is answered with
  // the missing height.
  if (g.heightM == 0 && g.kind != engine::GroundKind::freeSpace)
    throw CommandError(ExitCode::usage, "--ground", "needs --height, the beam's height above the ground");
  if (g.heightM == 0 && g.elevationDeg)
    throw CommandError(ExitCode::usage, "--elevation", "needs --height: in free space there is no elevation");
  if (options.model == engine::AnalysisModel::emf && g.heightM != 0)
    throw CommandError(ExitCode::usage, "--height",
                       "needs --model mom; the induced-EMF model analyses the beam in free space only");
}

std::string groundKey(const engine::ModelOptions& options) {
  const engine::GroundOptions& g = options.ground;
  switch (g.kind) {
    case engine::GroundKind::freeSpace: return "free space";
    case engine::GroundKind::perfect: return "perfect";
    case engine::GroundKind::real: break;
  }
  for (const NamedGround& n : namedGrounds()) {
    // Exact comparison works for named grounds because parseGround copied the figures from this
    // same table. Typed figures that equal an entry are reported by its name: "5,81" gives "sea".
    if (n.conductivity == g.conductivity && n.permittivity == g.permittivity) return n.name;
  }
  // groundTitle and groundDescription take a comma in the key as the sign of an unnamed ground, so
  // no entry of namedGrounds may have one in its name.
  return numberText(g.conductivity) + "," + numberText(g.permittivity);
}

std::string groundTitle(const engine::ModelOptions& options) {
  const engine::GroundOptions& g = options.ground;
  if (!g.overGround()) return "free space";
  const std::string key = groundKey(options);
  const std::string height = numberText(g.heightM) + " m above ";
  if (key.find(',') == std::string::npos) return height + key + " ground";
  return height + "ground of " + numberText(g.conductivity) + " S/m, " + numberText(g.permittivity);
}

std::string groundDescription(const engine::ModelOptions& options) {
  const engine::GroundOptions& g = options.ground;
  if (!g.overGround()) return "free space";
  const std::string height = numberText(g.heightM) + " m above ";
  // Returns before any figures are worded, because a perfect ground has none of its own and may
  // hold leftovers.
  if (g.kind == engine::GroundKind::perfect) return height + "perfect ground";
  const std::string key = groundKey(options);
  const std::string figures =
      "conductivity " + numberText(g.conductivity) + " S/m, relative permittivity " + numberText(g.permittivity);
  const bool named = key.find(',') == std::string::npos;
  return height + (named ? key + " ground (" + figures + ")" : "ground of " + figures);
}

int basisCount(const engine::ModelOptions& options) {
  // Turns the "not given" 0 into the engine's default, so that text and JSON state the actual
  // number.
  return options.basisPerElement != 0 ? options.basisPerElement : engine::defaultMomBasis;
}

std::string modelDescription(const engine::ModelOptions& options) {
  if (options.model == engine::AnalysisModel::emf) return "induced EMF (emf), the screens' method";
  const int n = basisCount(options);
  std::string text =
      "method of moments (mom), " + std::to_string(n) + " basis function" + (n == 1 ? "" : "s") + " on each element";
  if (options.ground.overGround()) {
    text += "; " + groundDescription(options);
    if (options.ground.elevationDeg)
      text += "; gain and F/B at " + numberText(*options.ground.elevationDeg) + " deg elevation";
  }
  return text;
}

std::string modelKey(const engine::ModelOptions& options) { return std::string(engine::modelName(options.model)); }

void addModelJson(Json& document, const engine::ModelOptions& options) {
  document["model"] = modelKey(options);
  // With emf the basis key is left out altogether.
  if (options.model == engine::AnalysisModel::mom) {
    document["basis_per_element"] = basisCount(options);
  }
  const engine::GroundOptions& g = options.ground;
  if (g.overGround()) {
    Json ground{{"name", groundKey(options)}, {"height_m", g.heightM}};
    // The figures go out only for a real ground, at full precision instead of through numberText.
    if (g.kind == engine::GroundKind::real) {
      ground["conductivity_s_per_m"] = g.conductivity;
      ground["relative_permittivity"] = g.permittivity;
    }
    // Over ground the key is always present; null tells a reader of the JSON that no elevation was
    // chosen and the figures are for the take-off angle.
    ground["elevation_deg"] = g.elevationDeg ? Json(*g.elevationDeg) : Json(nullptr);
    document["ground"] = ground;
  }
}

}  // namespace lobecad::cli
