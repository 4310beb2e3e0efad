/*
 * Analyses several equal beams fed in phase and reports what stacking gains over one beam. Parsing
 * fills one options object; the run checks it and the output target, loads the design and turns
 * distances into metres once the frequency gives the wavelength. It takes the given spacing or
 * searches for the best one, analyses a lone beam for comparison, and computes patterns last
 * because their angle step depends on the output. The results collect in one report object, which
 * the text, CSV and JSON writers only read. Free space and ground take separate branches, and each
 * fills just its own pattern member.
 */
#include "cli/stack_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "cli/design_input.h"
#include "cli/model_options.h"
#include "cli/number_options.h"
#include "cli/pattern_text.h"
#include "cli/picture_output.h"
#include "cli/progress_line.h"
#include "cli/study_options.h"
#include "cli/table_output.h"
#include "cli/text_columns.h"
#include "core/picture.h"
#include "draw/ground_pattern.h"
#include "draw/polar_pattern.h"
#include "engine/analysis_model.h"
#include "engine/mom_method.h"
#include "engine/pattern.h"
#include "engine/stacked_array.h"

namespace lobecad::cli {

namespace {

// A distance in metres ("12", "12m") or in wavelengths ("0.6wl").
struct Distance {
  double value = 0;
  bool wavelengths = false;
  // The unit is kept as typed because options may come in any order and the wavelength is known
  // only once the frequency is. At a wavelength of 20 m, 0.6wl becomes 12 m, while a plain 12
  // stays 12 m.
  double metres(double wavelength) const { return wavelengths ? value * wavelength : value; }
};

struct StackOptions {
  std::string design;
  double frequency = 0;
  int beams = 2;
  engine::StackArrangement arrangement = engine::StackArrangement::vertical;
  std::optional<Distance> spacing;
  bool best = false;
  // Defaults in wavelengths let the search range follow the frequency: 10 m to 40 m at a
  // wavelength of 20 m.
  Distance from{0.5, true};
  Distance to{2, true};
  // The distances above hold defaults, so they can't tell whether the user gave them; these two
  // flags can.
  bool rangeGiven = false;
  bool fromGiven = false;
  std::optional<double> sideLobeDb;
  double step = 5;
  engine::ModelOptions model;
  OutputOptions output;
  bool show = false;
};

// --best samples the range in this many steps, then refines round the best.
constexpr int bestSteps = 150;
// Pictures are sampled at this angle step whatever --step says; --step sets the angles of the
// tables.
constexpr double plotStepDeg = 0.5;

std::string lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so each char passes through
  // unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The distance or an error text.
std::string parseDistance(const std::string& text, Distance& d) {
  const std::string name = lower(text);
  std::string number = text;
  bool wavelengths = false;
  // The suffix is tested on the lowered copy, and the number is cut from the original text. The
  // length tests leave a bare "wl" or "m" whole, which then fails as a number. "0.6WL" gives 0.6
  // in wavelengths; "12m" and "12" both give 12 in metres.
  if (name.size() > 2 && name.ends_with("wl")) {
    number = text.substr(0, text.size() - 2);
    wavelengths = true;
  } else if (name.size() > 1 && name.ends_with("m")) {
    number = text.substr(0, text.size() - 1);
  }
  if (!isNumberText(number)) {
    return "must be a distance in metres (12 or 12m) or in wavelengths (0.6wl), not \"" + text + "\"";
  }
  const double value = numberValue(number);
  // Written as negations so that a NaN, for which both comparisons are false, is refused too. The
  // upper limit depends on the unit: 150 passes as metres, but 150wl is refused.
  if (!(value > 0) || !(value <= (wavelengths ? 100 : 10000))) {
    return "must be above 0 and at most 100 wavelengths or 10 km, not \"" + text + "\"";
  }
  // Set only after the checks, so a refused text leaves the caller's distance as it was. The empty
  // string returned is CLI11's sign for a valid value.
  d = {value, wavelengths};
  return {};
}

CLI::Option* addDistanceOption(CLI::App& command, const std::string& names, std::function<void(Distance)> set,
                               const std::string& help) {
  // CLI11 runs the check before the callback, so the text is parsed twice: first for the error
  // message, then for the value handed to the setter. The setter is moved into the callback and
  // lives as long as the option does.
  return command
      .add_option_function<std::string>(
          names,
          [set = std::move(set)](const std::string& text) {
            Distance d;
            (void)parseDistance(text, d);  // the check has refused anything else
            set(d);
          },
          help)
      ->check(CLI::Validator(
          [](std::string& text) {
            Distance d;
            return parseDistance(text, d);
          },
          ""))
      ->type_name("D");
}

// Default stream formatting keeps six significant digits and drops trailing zeros: 12.50 gives
// "12.5" and 12.3456789 gives "12.3457".
std::string numberTextOf(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Strips leading blanks only, for padded figures set inside a sentence; a text of nothing but
// blanks becomes empty.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string ohmText(double value) { return core::formatPicture("#####.##", value); }

bool side(const StackOptions& o) { return o.arrangement == engine::StackArrangement::side; }

// These words go into the CSV and JSON output and are also the ones --arrangement accepts, so an
// output value can be typed back in.
const char* arrangementKey(const StackOptions& o) { return side(o) ? "side" : "vertical"; }

// Filled in order by the run: the wavelength first, since distances need it, then the array and
// the lone beam, and last either the pattern or the ground planes. Neither of those two is filled
// when the command ends after its picture.
struct StackReport {
  double wavelength = 0;
  engine::StackedResult array;
  engine::StackedResult lone;
  // In free space the E- and H-plane; over ground the elevation and azimuth.
  engine::RadiationPattern pattern;
  GroundPlanes ground;
  // With --best: the range searched, in metres.
  std::optional<std::pair<double, double>> searched;
  // Decibels subtract where power ratios would divide: 13.2 dBi against 10.4 dBi is a stacking
  // gain of 2.8 dB. The figure means something only while both results come from the same model,
  // frequency and ground.
  double stackingGainDb() const { return array.gainDbi() - lone.gainDbi(); }
};

void addFeedTable(TextColumns& page, const StackOptions& o, const StackReport& r) {
  page.at(1, "BEAM");
  page.at(9, "FEED R (ohm)");
  page.at(24, "X (ohm)");
  page.at(36,
          side(o) ? "(the driven element; beam 1 at one end of the row)" : "(the driven element; beam 1 the lowest)");
  page.endLine();
  // Each beam gets a row of its own because the beams are analysed together and their feeds can
  // differ. Three beams give rows 1 to 3, then the lone beam's row to compare them with.
  for (std::size_t b = 0; b < r.array.feedImpedance.size(); ++b) {
    page.at(1, std::to_string(b + 1));
    page.at(9, ohmText(r.array.feedImpedance[b].re));
    page.at(22, ohmText(r.array.feedImpedance[b].im));
    page.endLine();
  }
  page.at(1, "lone");
  page.at(9, ohmText(r.lone.feedImpedance.front().re));
  page.at(22, ohmText(r.lone.feedImpedance.front().im));
  page.endLine();
}

std::string textForm(const LoadedDesign& d, const StackOptions& o, const StackReport& r) {
  const engine::PatternFigures& f = r.array.figures;
  TextColumns page;
  page.at(1, designTitle(d));
  page.endLine();
  const bool overGround = o.model.ground.overGround();
  std::string place = "free space";
  // Stacked vertically, the beams stand at different heights, so the text says which one the
  // ground description is about. Side by side they share one height and the words are left out.
  if (overGround) place = (side(o) ? "" : "the lowest beam ") + groundDescription(o.model);
  page.at(1, std::to_string(o.beams) + (side(o) ? " beams side by side" : " beams stacked vertically") +
                 ", fed in phase, at " + mhzText(o.frequency) + " MHz, " + place);
  page.endLine();
  page.at(1, "Model: " + modelDescription(o.model) + "; every element of every beam together");
  page.endLine();
  page.endLine();
  // Keeps every figure in the same columns: name at 1, value at 24, unit at 33, note at 38. An
  // empty name makes a continuation line, as for the spacing in wavelengths below the one in
  // metres.
  const auto figure = [&page](const std::string& name, const std::string& value, const std::string& unit,
                              const std::string& note = {}) {
    page.at(1, name);
    page.at(24, value);
    page.at(33, unit);
    if (!note.empty()) page.at(38, note);
    page.endLine();
  };
  // The note tells what the search compared: the gain at the elevation asked for, at take-off when
  // none was given, or the forward gain in free space, where no angle is named. The limits are
  // stored in metres and divided back into wavelengths here.
  if (r.searched) {
    std::string range = "(largest gain ";
    if (o.model.ground.elevationDeg) {
      range += "at " + numberTextOf(*o.model.ground.elevationDeg) + " deg, ";
    } else if (o.model.ground.overGround()) {
      range += "at take-off, ";
    }
    range += "from " + core::formatPicture("##.###", r.searched->first / r.wavelength) + " to" +
             core::formatPicture("##.###", r.searched->second / r.wavelength) + " wl";
    if (o.sideLobeDb) range += ", side lobes " + core::formatPicture("###.#", *o.sideLobeDb) + " dB down";
    figure("Best stacking distance", ohmText(r.array.spacingM), "m", range + ")");
  } else {
    figure("Stacking distance", ohmText(r.array.spacingM), "m", side(o) ? "(centre to centre)" : "");
  }
  figure("", core::formatPicture("####.###", r.array.spacingM / r.wavelength), "wl");
  // The ground branch returns by itself, because over ground the E- and H-plane pattern used
  // further down is never filled.
  if (overGround) {
    const engine::GroundFigures& g = *r.array.ground;
    const engine::GroundFigures& lone = *r.lone.ground;
    const std::string at = o.model.ground.elevationDeg ? "(at the elevation asked)" : "(at the take-off angle)";
    figure("Take-off angle", dbText(g.takeOffDeg), "deg", "(the lone beam's " + trimmed(dbText(lone.takeOffDeg)) + ")");
    figure("Gain", dbText(g.gainDbi), "dBi", at);
    figure("Stacking gain", dbText(r.stackingGainDb()), "dB",
           "(over the lone beam's" + dbText(lone.gainDbi) + " dBi " +
               (o.model.ground.elevationDeg ? "there)" : "at its own)"));
    figure("Front-to-back", dbText(g.frontToBackDb), "dB", at);
    figure("Elevation beamwidth", " " + beamwidthText(g.elevationBeamwidthDeg), "deg",
           "(half power; the lone beam's " + trimmed(beamwidthText(lone.elevationBeamwidthDeg)) + ")");
    page.endLine();
    addFeedTable(page, o, r);
    page.endLine();
    addGroundPlaneTables(page, r.ground);
    return page.text();
  }
  figure("Forward gain", dbText(f.forwardGainDbi), "dBi");
  figure("Stacking gain", dbText(r.stackingGainDb()), "dB",
         "(over the lone beam's" + dbText(r.lone.figures.forwardGainDbi) + " dBi)");
  figure("Front-to-back", dbText(f.frontToBackDb), "dB");
  figure("E-plane beamwidth", " " + beamwidthText(f.eBeamwidthDeg), "deg",
         "(half power; the lone beam's " + beamwidthText(r.lone.figures.eBeamwidthDeg) + ")");
  figure("H-plane beamwidth", " " + beamwidthText(f.hBeamwidthDeg), "deg",
         "(half power; the lone beam's " + beamwidthText(r.lone.figures.hBeamwidthDeg) + ")");
  // From here on this local hides the function of the same name, so a test of the arrangement has
  // to stand above it.
  const FigureText side = sideLobeFigure(f);
  figure("Largest side lobe", side.value, side.unit, side.note);
  page.endLine();
  addFeedTable(page, o, r);
  page.endLine();
  addPlaneTable(page, r.pattern);
  return page.text();
}

std::string groundCsvForm(const StackOptions& o, const StackReport& r) {
  // Header and rows are matched by position only: a new column goes into both lists at the same
  // place. One row is written per feed, with the figures of the whole stack repeated, so three
  // beams give three rows that differ in the last beam columns alone.
  CsvTable table({"beams", "spacing_m", "spacing_wl", "gain_dbi", "stacking_gain_db", "front_to_back_db",
                  "take_off_deg", "elevation_beamwidth_deg", "beam", "feed_r_ohm", "feed_x_ohm", "arrangement",
                  "ground", "height_m"});
  const engine::GroundFigures& g = *r.array.ground;
  // A beamwidth that could not be found leaves an empty cell, so it can't be mistaken for a width
  // of 0.
  const auto width = [](const std::optional<double>& w) {
    return w ? CsvTable::Cell(*w) : CsvTable::Cell(std::string());
  };
  for (std::size_t b = 0; b < r.array.feedImpedance.size(); ++b) {
    table.addRow({static_cast<long>(o.beams), r.array.spacingM, r.array.spacingM / r.wavelength, g.gainDbi,
                  r.stackingGainDb(), g.frontToBackDb, g.takeOffDeg, width(g.elevationBeamwidthDeg),
                  static_cast<long>(b + 1), r.array.feedImpedance[b].re, r.array.feedImpedance[b].im,
                  std::string(arrangementKey(o)), groundKey(o.model), o.model.ground.heightM});
  }
  return table.text();
}

std::string csvForm(const StackOptions& o, const StackReport& r) {
  // The two forms have different columns, so a reader has to go by the header and not by fixed
  // positions.
  if (r.array.ground) return groundCsvForm(o, r);
  CsvTable table({"beams", "spacing_m", "spacing_wl", "gain_dbi", "stacking_gain_db", "front_to_back_db",
                  "e_beamwidth_deg", "h_beamwidth_deg", "side_lobe_db", "beam", "feed_r_ohm", "feed_x_ohm",
                  "arrangement"});
  const engine::PatternFigures& f = r.array.figures;
  const auto width = [](const std::optional<double>& w) {
    return w ? CsvTable::Cell(*w) : CsvTable::Cell(std::string());
  };
  for (std::size_t b = 0; b < r.array.feedImpedance.size(); ++b) {
    table.addRow({static_cast<long>(o.beams), r.array.spacingM, r.array.spacingM / r.wavelength, f.forwardGainDbi,
                  r.stackingGainDb(), f.frontToBackDb, width(f.eBeamwidthDeg), width(f.hBeamwidthDeg),
                  f.sideLobe ? CsvTable::Cell(f.sideLobeDb) : CsvTable::Cell(std::string()), static_cast<long>(b + 1),
                  r.array.feedImpedance[b].re, r.array.feedImpedance[b].im, std::string(arrangementKey(o))});
  }
  return table.text();
}

std::string jsonForm(const LoadedDesign& d, const StackOptions& o, const StackReport& r) {
  const engine::PatternFigures& f = r.array.figures;
  Json document = jsonDocument("stack");
  document["design"] = designJson(d);
  addModelJson(document, o.model);
  document["frequency_mhz"] = o.frequency;
  document["beams"] = o.beams;
  document["arrangement"] = arrangementKey(o);
  document["spacing_m"] = r.array.spacingM;
  document["spacing_wl"] = r.array.spacingM / r.wavelength;
  if (r.searched) {
    Json search{{"from_m", r.searched->first}, {"to_m", r.searched->second}};
    // Null records that the search ran without a side-lobe limit; the whole "best" object is
    // absent when the spacing was given.
    search["side_lobe_limit_db"] = o.sideLobeDb ? Json(*o.sideLobeDb) : Json(nullptr);
    document["best"] = search;
  }
  document["gain_dbi"] = r.array.gainDbi();
  document["lone_beam_gain_dbi"] = r.lone.gainDbi();
  document["stacking_gain_db"] = r.stackingGainDb();
  // Built before the split because both branches store it. Beams are numbered from 1 here as in
  // the other two forms.
  Json feeds = Json::array();
  for (std::size_t b = 0; b < r.array.feedImpedance.size(); ++b) {
    feeds.push_back(Json{{"beam", b + 1},
                         {"resistance_ohm", r.array.feedImpedance[b].re},
                         {"reactance_ohm", r.array.feedImpedance[b].im}});
  }
  if (r.array.ground) {
    const engine::GroundFigures& g = *r.array.ground;
    document["take_off_deg"] = g.takeOffDeg;
    document["lone_beam_take_off_deg"] = r.lone.ground->takeOffDeg;
    document["front_to_back_db"] = g.frontToBackDb;
    document["elevation_beamwidth_deg"] = beamwidthJson(g.elevationBeamwidthDeg);
    document["lone_beam_elevation_beamwidth_deg"] = beamwidthJson(r.lone.ground->elevationBeamwidthDeg);
    document["feeds"] = feeds;
    document["step_deg"] = o.step;
    document["floor_dbi"] = engine::patternFloorDbi;
    document["azimuth_elevation_deg"] = r.ground.azimuthElevationDeg;
    document["elevation_plane"] = planeJson(r.ground.elevation);
    document["azimuth_plane"] = planeJson(r.ground.azimuth);
    return jsonText(document);
  }
  document["front_to_back_db"] = f.frontToBackDb;
  document["e_plane_beamwidth_deg"] = beamwidthJson(f.eBeamwidthDeg);
  document["h_plane_beamwidth_deg"] = beamwidthJson(f.hBeamwidthDeg);
  document["side_lobe"] = sideLobeJson(f);
  document["feeds"] = feeds;
  document["step_deg"] = r.pattern.stepDeg;
  document["floor_dbi"] = engine::patternFloorDbi;
  document["e_plane"] = planeJson(r.pattern.ePlane);
  document["h_plane"] = planeJson(r.pattern.hPlane);
  return jsonText(document);
}

void checkOptions(const StackOptions& o) {
  checkModelOptions(o.model);
  if (o.model.model != engine::AnalysisModel::mom) {
    throw CommandError(ExitCode::usage, "--model",
                       "stacked beams are analysed by the method of moments only (--model mom): the induced-EMF "
                       "method has no reaction between elements of different beams");
  }
  // Tested before the need for --best, so over ground this explanation comes first even when
  // --best is missing as well.
  if (o.sideLobeDb && o.model.ground.overGround()) {
    throw CommandError(ExitCode::usage, "--sidelobe",
                       "the side-lobe limit reads the free-space E- and H-plane; over ground --best takes the largest "
                       "gain at the take-off angle (or --elevation)");
  }
  if (o.best && o.spacing) {
    throw CommandError(ExitCode::usage, "--spacing", "give either --spacing or --best, not both");
  }
  // Together with the test before it, this leaves exactly one of --best and --spacing. The run
  // relies on that when it reads the spacing without looking whether it is set.
  if (!o.best && !o.spacing) {
    throw CommandError(ExitCode::usage, "--spacing", "needs the stacking distance (or --best to find it)");
  }
  if (o.sideLobeDb && !o.best) throw CommandError(ExitCode::usage, "--sidelobe", "needs --best");
  if (o.rangeGiven && !o.best) throw CommandError(ExitCode::usage, "--from", "--from and --to need --best");
}

void run(const StackOptions& o, Streams& streams) {
  // The extension alone decides between a picture and a table, and only for a named file; standard
  // output gets a table or, with --show, the terminal picture.
  const bool picture = !o.output.target.toStandardOutput() && draw::pictureFormatOf(o.output.target.path);
  checkOptions(o);
  // An unusable target ends the command here, before the design is read and the long analysis
  // begins.
  checkOutputTarget(o.output.target);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const int n = d.design.elementCount;
  checkDesignFrequencies(d, {o.frequency}, false);
  checkTubeBasis(d, o.model);
  StackReport r;
  r.wavelength = engine::lightSpeed / o.frequency;
  // Beams closer than a tube's thickness (side by side, than their longest
  // element) would run their elements into each other.
  const double touching = engine::stackedTouchingDistance(d.geometry, n, o.arrangement);
  // Equality is refused too, since at exactly this distance the elements already meet. The caller
  // names the option, so that the message points at the one that set the distance.
  const auto checkApart = [&](const char* option, double metres) {
    if (!(metres > touching)) {
      throw CommandError(
          ExitCode::usage, option,
          std::string(side(o) ? "the beams' longest elements would touch tip to tip" : "the beams' tubes would touch") +
              ": must be above " + numberTextOf(touching) + " m, not " + numberTextOf(metres) + " m");
    }
  };
  if (o.best) {
    // Side by side half a wavelength is too close for most beams: the
    // search starts just clear of the tips unless told otherwise.
    double from = o.from.metres(r.wavelength);
    // Only the default start is moved; a --from that is too close is refused below. With a
    // wavelength of 20 m and tips touching at 10.5 m, the default of 10 m becomes 10.5 + 1 = 11.5
    // m.
    if (!o.fromGiven && side(o)) from = std::max(from, touching + 0.05 * r.wavelength);
    const double to = o.to.metres(r.wavelength);
    if (!(to > from)) throw CommandError(ExitCode::usage, "--to", "must lie beyond --from");
    // Checking the near end is enough, because the far end has just been shown to lie beyond it.
    checkApart("--from", from);
    r.searched = {from, to};
    ProgressLine progressLine;
    const std::optional<engine::StackedResult> best = guardNumeric(d.where, [&] {
      return engine::bestStacking(
          o.model, d.geometry, n, o.frequency, o.beams, from, to, bestSteps, o.sideLobeDb,
          [&progressLine](int done, int total) {
            // The display lives until the end of this block, so its line is wiped before any table
            // is printed, and also when the search throws.
            progressLine.update("stacking distance " + std::to_string(done) + " of " + std::to_string(total));
          },
          o.arrangement);
    });
    if (!best) {
      throw CommandError(ExitCode::numeric, "--sidelobe",
                         "no stacking distance from " + numberTextOf(from) + " to " + numberTextOf(to) +
                             " m keeps every side lobe that far below the main lobe");
    }
    r.array = *best;
  } else {
    const double spacing = o.spacing->metres(r.wavelength);
    checkApart("--spacing", spacing);
    r.array = guardNumeric(d.where, [&] {
      return engine::analyseStacked(o.model, d.geometry, n, o.frequency, o.beams, spacing, o.arrangement);
    });
  }
  // The lone beam is analysed as a stack of one, with the same model and frequency, so the two
  // gains can be compared. One beam has no neighbour, so the spacing of 1 separates nothing.
  r.lone = guardNumeric(d.where, [&] { return engine::analyseStacked(o.model, d.geometry, n, o.frequency, 1, 1); });
  const std::string title = designTitle(d) + ", " + std::to_string(o.beams) +
                            (side(o) ? " beams side by side, " : " beams stacked ") +
                            core::trimmedPicture("##.###", r.array.spacingM / r.wavelength) + " wl apart";
  if (o.model.ground.overGround()) {
    // The step is a parameter because one run may need two samplings: --show with a table file
    // draws at 0.5 degrees and then tabulates at --step. Each call builds the field again.
    const auto planesAt = [&](double step) {
      return guardNumeric(d.where, [&] {
        const std::unique_ptr<engine::GroundPattern> field =
            engine::stackedGroundField(o.model, d.geometry, n, o.frequency, o.beams, r.array.spacingM, o.arrangement);
        return groundPlanes(*r.array.ground, *field, o.model.ground.elevationDeg, step);
      });
    };
    if (picture || o.show) {
      const GroundPlanes p = planesAt(plotStepDeg);
      const draw::GroundPatternData data =
          groundPatternData(title, o.frequency, (side(o) ? "" : "the lowest beam ") + groundDescription(o.model), p);
      // An empty target means show only: a table file named with -o must not receive the picture,
      // as the table is written to it later.
      deliverPicture({picture ? o.output.target : OutputTarget{}, o.show}, {draw::groundPatternPage(data)}, streams);
      // Going on is right only when --show comes with a table file. Otherwise the picture was the
      // whole output, and a table would follow it on standard output.
      if (picture || o.output.target.toStandardOutput()) return;
    }
    r.ground = planesAt(o.step);
  } else {
    const auto patternAt = [&](double step) {
      return guardNumeric(d.where, [&] {
        // The field is a temporary that lives until the full expression ends, which is long enough
        // for the pattern to be computed from it.
        return engine::radiationPattern(
            *engine::stackedFarField(o.model, d.geometry, n, o.frequency, o.beams, r.array.spacingM, o.arrangement),
            step);
      });
    };
    if (picture || o.show) {
      const std::vector<draw::Page> pages{
          draw::polarPatternPage({title, o.frequency, patternAt(plotStepDeg), "the method of moments' currents"})};
      deliverPicture({picture ? o.output.target : OutputTarget{}, o.show}, pages, streams);
      if (picture || o.output.target.toStandardOutput()) return;
    }
    r.pattern = patternAt(o.step);
  }
  std::string out;
  // Reached without a picture file; by now the member that the chosen form reads, pattern or
  // ground, has been filled at the table's step.
  switch (tableFormat(o.output)) {
    case TableFormat::text: out = textForm(d, o, r); break;
    case TableFormat::csv: out = csvForm(o, r); break;
    case TableFormat::json: out = jsonForm(d, o, r); break;
  }
  writeOutput(o.output.target, out, streams.out);
}

}  // namespace

void addStackCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] = addSubcommand(
      program, chosen, "stack",
      "Two to four copies of the beam stacked one above the other or side by side, fed in phase, by the method "
      "of moments on every element together, in free space or over ground (--height): gain, stacking gain, F/B, "
      "beamwidths, side lobe (over ground the take-off angle and the elevation figures), each feed's impedance; "
      "--best finds the stacking distance of the largest gain",
      run);
  // The callbacks below run during parsing, after this function has returned. They hold this
  // pointer, so the options must stay at the same address until the command has run.
  StackOptions* o = &options;
  addDesignArgument(command, o->design);
  addFrequencyOption(command, "-f,--frequency", o->frequency, "The frequency in MHz")->required();
  command.add_option("--beams", o->beams, "How many beams are stacked (2 to 4)")
      ->check(CLI::Range(engine::minStackedBeams, engine::maxStackedBeams))
      ->type_name("N")
      ->default_str("2");
  command
      .add_option_function<std::string>(
          "--arrangement",
          [o](const std::string& text) {
            // The check has let through only the two known words in any letter case, so whatever
            // is not "side" is "vertical".
            o->arrangement =
                lower(text) == "side" ? engine::StackArrangement::side : engine::StackArrangement::vertical;
          },
          "vertical: the beams one above the other, their elements parallel; side: side by side along the "
          "elements' line, tips facing, the spacing centre to centre")
      ->check(CLI::Validator(
          [](std::string& text) {
            if (lower(text) == "vertical" || lower(text) == "side") return std::string();
            return "must be vertical or side, not \"" + text + "\"";
          },
          ""))
      ->type_name("vertical|side")
      ->default_str("vertical");
  addDistanceOption(
      command, "--spacing", [o](Distance d) { o->spacing = d; },
      "The distance between neighbouring beams: metres (12 or 12m) or wavelengths (0.6wl)");
  command.add_flag("--best", o->best,
                   "Find the stacking distance of the largest gain (forward; over ground at the take-off angle, "
                   "or at --elevation) between --from and --to");
  addDistanceOption(
      command, "--from",
      [o](Distance d) {
        // An explicit start sets both flags: one lets it be refused without --best, the other
        // keeps the side-by-side adjustment from moving it.
        o->from = d;
        o->rangeGiven = true;
        o->fromGiven = true;
      },
      "Where --best starts, in metres or wavelengths (0.5wl by default; side by side, 0.05wl beyond where the "
      "tips would touch when that is further)");
  addDistanceOption(
      command, "--to",
      [o](Distance d) {
        // The end has no flag of its own because its default is the same for both arrangements.
        o->to = d;
        o->rangeGiven = true;
      },
      "Where --best ends, in metres or wavelengths (2wl by default)");
  // Given as a positive number of dB below the main lobe: 13 asks for side lobes at least 13 dB
  // down. Being optional, it can hold 0 and still count as given.
  command
      .add_option_function<double>(
          "--sidelobe", [o](double db) { o->sideLobeDb = db; },
          "With --best: only distances whose largest side lobe lies at least DB below the main lobe")
      ->check(CLI::Range(0.0, 100.0))
      ->type_name("DB");
  addPatternStepOption(command, o->step);
  addModelOptions(command, o->model);
  addFormatOption(command, o->output.format);
  addPatternOutputOptions(command, o->output, o->show);
}

}  // namespace lobecad::cli
