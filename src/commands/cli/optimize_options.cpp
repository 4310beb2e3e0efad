/*
 * Declares the options of the optimize subcommand and turns what was parsed into the settings of a
 * search. Control passes through twice: first the options are bound to the fields of one
 * OptimizeOptions, then, once the design is loaded and the band is read, the settings are built
 * from those fields. The second step has to wait because some defaults depend on the design's
 * length unit, the band's centre or the thread count. Limits on single numbers are checked by
 * validators during the parse, while the goal list and the --robust text are read only when the
 * settings are made.
 */
#include "cli/optimize_options.h"

#include <algorithm>
#include <cctype>

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "cli/model_options.h"
#include "cli/nec_options.h"
#include "cli/number_options.h"
#include "engine/light_speed.h"
#include "engine/worker_pool.h"

namespace lobecad::cli {

namespace {

// The place named by usage errors about the goals; a --robust text that does not read names its
// own option instead.
constexpr const char* where = "optimize";
// A little inside the VSWR target, so that the design keeps it once its
// dimensions are written with the table's four decimals.
constexpr double swrMargin = 0.005;

[[noreturn]] void usage(const std::string& message) { throw CommandError(ExitCode::usage, where, message); }

// Works through the list from left to right and writes straight into goals, so a goal that is not
// named keeps the weight it came in with and a repeated one takes its last. "gain=1,fb=0.3" sets
// two weights and leaves swrWeight alone. Names must match exactly, in lower case and without
// blanks.
void parseGoals(const std::string& text, optimize::Goals& goals) {
  std::string rest = text;
  for (;;) {
    const auto comma = rest.find(',');
    // Without a further comma this takes all that is left. A trailing comma, as in "gain=1,",
    // leaves an empty item for the next round, which is refused because it has no equals sign.
    const std::string item = rest.substr(0, comma);
    const auto equals = item.find('=');
    const std::string name = item.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
    // numberValue runs only on text that isNumberText has accepted, so the order of these tests
    // matters. Writing !(x >= 0) instead of x < 0 also refuses a NaN.
    if (equals == std::string::npos || !isNumberText(value) || !(numberValue(value) >= 0)) {
      usage("--goal wants NAME=WEIGHT items (gain, fb, swr; weights 0 or more), not \"" + item + "\"");
    }
    const double weight = numberValue(value);
    if (name == "gain") {
      goals.gainWeight = weight;
    } else if (name == "fb") {
      goals.frontToBackWeight = weight;
    } else if (name == "swr") {
      goals.swrWeight = weight;
    } else {
      usage("--goal: unknown goal \"" + name + "\" (gain, fb or swr)");
    }
    if (comma == std::string::npos) break;
    rest = rest.substr(comma + 1);
  }
}

// "worst" is the 0th percentile; "pN" the Nth, N from 0 to 50.
double robustPercent(const std::string& text) {
  // Lower case throughout, so that "Worst" and "P5" are accepted too.
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "worst") return 0;
  // "p5" leaves "5" to be read as a number; "5" without its p, or a lone "p", leaves an empty
  // text.
  const std::string number = lower.size() > 1 && lower[0] == 'p' ? lower.substr(1) : "";
  if (!isNumberText(number) || !(numberValue(number) >= 0 && numberValue(number) <= 50))
    throw CommandError(
        ExitCode::usage, "--robust",
        "wants worst or pN, the Nth percentile from p0 to p50 (p5: 5 % of the builds do worse), not \"" + text + "\"");
  return numberValue(number);
}

// A length or a time that may be 0 (the option's default) but not below.
CLI::Validator notNegative() {
  // A CLI11 validator answers with an empty string to accept and with the message to refuse. The
  // empty second argument adds no description to the help.
  return CLI::Validator([](std::string& t) { return numberValue(t) >= 0 ? "" : "must be 0 or more, not " + t; }, "");
}

}  // namespace

optimize::Settings optimizeSettings(const OptimizeOptions& o, const LoadedDesign& loaded, BandRange band) {
  const engine::DesignTable& design = loaded.design;
  optimize::Settings settings;
  settings.model = o.model;
  settings.frequencies = optimize::bandFrequencies(band.low, band.high, o.points);
  for (double& f : settings.frequencies) f = withoutNoise(f);
  settings.goals.z0 = o.z0;
  // The default of 1.5 makes the search aim at 1.495. The report still compares with the VSWR as
  // it was asked for.
  settings.goals.swrMax = o.swrMax - swrMargin;
  settings.goals.frontToBackMax = o.frontToBackMax;
  parseGoals(o.goal, settings.goals);
  // What one design unit measures in metres, the divisor that brings the wavelength below into the
  // design's own unit.
  const double metresPerUnit = engine::positionInMetres(design.unitSystem, 1);
  // A spacing given by the user is already in the design's unit and passes unchanged. Otherwise,
  // for a band of 144 to 146 MHz, the centre is 145 MHz and the wavelength about 2.07 m, which
  // makes the least spacing about 0.0207 m before the change of unit.
  settings.limits.minSpacing =
      o.minSpacing > 0 ? o.minSpacing : engine::emfLightSpeed / ((band.low + band.high) / 2) / 100 / metresPerUnit;
  settings.limits.maxBoom = o.maxBoom;
  settings.method = o.method;
  settings.global = o.global;
  // Threads must be settled before starts, whose default is three times their number: 8 threads
  // give 24 starts.
  settings.threads = o.threads > 0 ? o.threads : engine::hardwareThreads();
  // More starts than threads, so that no core idles while the last ones run.
  settings.starts = o.starts > 0 ? o.starts : 3 * settings.threads;
  settings.seed = o.seed;
  settings.maxSeconds = o.maxSeconds;
  settings.maxEvaluations = o.maxEvaluations;
  // Tolerances are read only for a robust search, and need the loaded design. The builds share
  // their seed with the starts of --global, so one --seed repeats both.
  if (!o.robust.empty()) {
    settings.robustness.percent = robustPercent(o.robust);
    settings.robustness.builds = o.robustRuns;
    settings.robustness.tolerances = buildTolerances(o.errors, loaded);
    settings.robustness.distribution = o.errors.distribution;
    settings.robustness.seed = o.seed;
  }
  return settings;
}

// CLI11 keeps references to the fields of o, so o must stay in place until the parse is over.
// default_str only sets the text shown in the help; the value in force is the initializer in
// OptimizeOptions, and the two must be changed together.
void addOptimizeOptions(CLI::App& command, OptimizeOptions& o) {
  addDesignArgument(command, o.design);
  addBandOptions(command, o.band, o.points);
  addLineImpedanceOption(command, o.z0);
  command.add_option("--goal", o.goal, "Weights of the goals, NAME=WEIGHT,...: gain, fb, swr")
      ->type_name("WEIGHTS")
      ->default_str(o.goal);
  addNumberOption(command, "--swr-max", o.swrMax, "The VSWR wanted across the band")
      ->type_name("RATIO")
      ->default_str("1.5")
      ->check(CLI::Validator([](std::string& t) { return numberValue(t) >= 1 ? "" : "the VSWR is at least 1"; }, ""));
  addNumberOption(command, "--fb-max", o.frontToBackMax, "F/B beyond this counts for nothing, in dB")
      ->type_name("DB")
      ->default_str("25");
  command
      .add_option("--vary", o.vary,
                  "What may change: lengths, spacings or all, each optionally :ELEMENTS (reflector, driven, "
                  "directors, 5 or 3-12; 1 is the reflector), comma-separated, as lengths:directors,spacings")
      ->type_name("WHAT")
      ->default_str("all");
  // Both ends are excluded: 100 % would let a dimension shrink to nothing. With 15, a length of
  // 100 may run from 85 to 115.
  addNumberOption(command, "--bounds", o.boundsPercent, "How far each dimension may move from its start, in %")
      ->type_name("PERCENT")
      ->default_str("15")
      ->check(CLI::Validator(
          [](std::string& t) { return numberValue(t) > 0 && numberValue(t) < 100 ? "" : "above 0 and below 100"; },
          ""));
  addNumberOption(command, "--min-spacing", o.minSpacing,
                  "The least distance between neighbouring elements, in the design's length unit (default: a "
                  "hundredth of the wavelength at the band's centre)")
      ->type_name("LENGTH")
      ->check(notNegative());
  addNumberOption(command, "--max-boom", o.maxBoom,
                  "The longest boom, reflector to last director, in the design's length unit (default: no limit)")
      ->type_name("LENGTH")
      ->check(notNegative());
  command
      .add_option_function<std::string>(
          "--method",
          [&o](std::string name) {
            // The check ignores case but leaves the text as typed, so "BOBYQA" has to be lowered
            // here before it is compared. Only the two listed names get past the check, which is
            // why everything else can stand for subplex.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            o.method = name == "bobyqa" ? optimize::Method::bobyqa : optimize::Method::subplex;
          },
          "The local method: subplex or bobyqa")
      ->check(CLI::IsMember({"subplex", "bobyqa"}, CLI::ignore_case).description(""))
      ->type_name("subplex|bobyqa")
      ->default_str("subplex");
  command.add_flag("--global", o.global,
                   "Several starts spread over the bounds, run on threads, the best kept (default: one local run "
                   "from the design)");
  command.add_option("--starts", o.starts, "Starts of --global (default: three per thread)")
      ->check(CLI::Range(1, 1000))
      ->type_name("N");
  command.add_option("--threads", o.threads, "Threads of --global (default: every core)")
      ->check(CLI::Range(1, 256))
      ->type_name("N");
  addSeedOption(command, o.seed, "Seed of the starts of --global and of the builds of --robust");
  addNumberOption(command, "--max-time", o.maxSeconds, "Stop after this many seconds, keeping the best (0: none)")
      ->type_name("SECONDS")
      ->default_str("8")
      ->check(notNegative());
  // 0 is allowed here, so that the default of no limit can also be typed; --starts and --threads
  // begin at 1 and keep 0 for "not given".
  command
      .add_option("--max-evals", o.maxEvaluations,
                  "Stop after this many evaluations in all, shared by the starts (default: none)")
      ->check(CLI::Range(0L, 1000000000L))
      ->type_name("N");
  // Kept in a variable because the options that make sense only with --robust name it as their
  // need, and CLI11 then refuses them without it.
  CLI::Option* robust =
      command
          .add_option("--robust", o.robust,
                      "Judge every trial by the design and --robust-runs builds of it with errors: worst (the lowest "
                      "objective of them all) or pN (their Nth percentile, p0 to p50), as p5")
          ->type_name("worst|pN");
  command
      .add_option("--robust-runs", o.robustRuns,
                  "Builds of --robust, the same errors for every trial: the first builds lobecad tolerance draws "
                  "with the same --seed")
      ->check(CLI::Range(1, 1000))
      ->type_name("N")
      ->default_str("20")
      ->needs(robust);
  addToleranceOptions(command, o.errors);
  // addToleranceOptions has to come first: get_option throws for a name that is not registered
  // yet. Its descriptions are kept and only extended, since here these options depend on --robust.
  for (const char* name : {"--length", "--spacing", "--diameter", "--distribution"}) {
    CLI::Option* option = command.get_option(name);
    option->needs(robust)->description(option->get_description() + " (with --robust)");
  }
  addModelOptions(command, o.model);
  command.add_flag("--verify", o.verify,
                   "Run nec2c on the start and the result at the band's points, print both tables, and exit 0 only "
                   "when NEC-2 finds the result better on the goals (exit code 7 otherwise, 5 without nec2c)");
  addSegmentsOption(command, o.segments);
  // Replaces the description set by addSegmentsOption, because here the segments concern only the
  // decks of --verify.
  command.get_option("--segments")
      ->description(
          "Segments on every element of --verify's decks, odd (3 to 201); by default the rule compare follows");
  addNec2cTimeoutOption(command, o.timeoutSeconds);
  addFormatOption(command, o.output.format);
  addOutputOptions(command, o.output.target, "the optimized design (.INP)");
  command.get_option("--output")->required();
}

}  // namespace lobecad::cli
