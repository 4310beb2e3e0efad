/*
 * Turns a loaded beam design into a list of tubes to cut and renders it as text, CSV, JSON or a
 * drawn sheet. addCutCommand binds the options and registers run, which checks the output target,
 * loads the design and has cutList build one CutList. cutList converts lengths and diameters to
 * the output units once, and the renderers read its numbers as they stand. The lines from
 * textLines serve twice: joined as the plain text form, and as the pages that follow the drawing.
 */
#include "cli/cut_command.h"

#include <cmath>
#include <cstdio>

#include "cli/command_error.h"
#include "cli/design_input.h"
#include "cli/picture_output.h"
#include "cli/table_output.h"
#include "cli/text_columns.h"
#include "draw/cut_sheet.h"
#include "draw/picture_file.h"
#include "draw/text_pages.h"

namespace lobecad::cli {

namespace {

enum class CutUnits { mm, in };

struct CutOptions {
  std::string design;
  std::string units = "mm";
  double overlap = -1;  // in the output units; below 0: the default for them
  OutputOptions output;
  PictureOptions picture;
};

struct Piece {
  std::string name;
  int count = 0;
  double diameter = 0;  // output units
  double shows = 0;     // the length outside the tube it sits in
  // What shows plus the overlap; the centre tube gets no overlap, as it sits inside no other tube.
  double cut = 0;
};

struct CutElement {
  std::string label;
  std::string role;
  // Measured from the first element, in output units, so the first element stands at 0.
  double position = 0;
  double tipToTip = 0;
  // tipToTip less the boom correction; the two are equal when there is none.
  double electrical = 0;
  std::vector<Piece> pieces;
};

struct CutList {
  std::string title;
  CutUnits units = CutUnits::mm;
  double overlap = 0;
  double correction = 0;  // output units, added to each element
  std::string boomText;
  double boomLength = 0;  // 0: no boom given
  double boomDiameter = 0;
  double overhang = 0;
  double span = 0;
  std::vector<CutElement> elements;
};

// The role follows from the place in the list alone: index 0, index 1, then everything after.
const char* roleOf(std::size_t i) { return i == 0 ? "reflector" : i == 1 ? "driven" : "director"; }

std::string labelOf(const engine::BeamElement& e, std::size_t i) {
  if (!e.name.empty()) return e.name;
  if (i == 0) return "Reflector";
  if (i == 1) return "Driven element";
  // The first director has index 2, so index 2 gives "Director 1".
  return "Director " + std::to_string(i - 1);
}

std::string fixed(double value, int decimals) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Millimetres keep one decimal, and a ".0" is dropped: 75 gives "75 mm", 430.26 gives "430.3 mm".
// Inches go to the nearest sixteenth instead.
std::string lengthText(const CutList& list, double value) {
  if (list.units == CutUnits::in) return inchesAndSixteenths(value);
  std::string text = fixed(value, 1);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text + " mm";
}

std::string diameterText(const CutList& list, double value) {
  // Three decimals in inches, two in millimetres, then the closing zeros go: 0.500 becomes 0.5.
  // The decimal point stops the loop, so 10.00 becomes 10 and does not lose the zero of its whole
  // part.
  std::string text = fixed(value, list.units == CutUnits::in ? 3 : 2);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + (list.units == CutUnits::in ? "\"" : " mm");
}

// Needs a beam with at least one element, since front() and back() are taken from its list.
// Everything stored in the result is in output units.
CutList cutList(const LoadedDesign& d, const CutOptions& o) {
  const engine::BeamDescription beam = designBeam(d);
  CutList list;
  // The option's check admits only "mm" and "in", so whatever is not "in" is millimetres.
  list.units = o.units == "in" ? CutUnits::in : CutUnits::mm;
  // Output units in one metre: 1000 for millimetres, about 39.37 for inches. Multiplied by the
  // metres in a design unit, it takes a design value straight to output units.
  const double perMetre = list.units == CutUnits::in ? 1 / 0.0254 : 1000;
  // A negative value means the option was not given. An explicit 0 is kept and adds nothing to the
  // tubes.
  list.overlap = o.overlap >= 0 ? o.overlap : (list.units == CutUnits::in ? 3 : 75);
  const double lengthFactor = engine::metresPerLengthUnit(beam.units) * perMetre;
  const double diameterFactor = engine::metresPerDiameterUnit(beam.units) * perMetre;
  list.title = beam.name.empty() ? (d.fileName.empty() ? std::string("Beam") : d.fileName) : beam.name;
  // Without a correction from the engine this is 0, which textLines takes as nothing to report.
  list.correction = engine::boomCorrection(beam).value_or(0) * lengthFactor;
  const double origin = beam.elements.front().position;
  for (std::size_t i = 0; i < beam.elements.size(); ++i) {
    const engine::BeamElement& element = beam.elements[i];
    CutElement cut;
    cut.label = labelOf(element, i);
    cut.role = roleOf(i);
    cut.position = (element.position - origin) * lengthFactor;
    const std::vector<engine::TubeSection> physical = engine::physicalSections(beam, element);
    // A copy carries the physical sections, so tipToTip measures the length to be cut while the
    // beam keeps its own sections.
    engine::BeamElement asCut = element;
    asCut.sections = physical;
    cut.tipToTip = engine::tipToTip(asCut) * lengthFactor;
    cut.electrical = cut.tipToTip - list.correction;
    for (std::size_t s = 0; s < physical.size(); ++s) {
      Piece piece;
      // Sections run from the middle outwards. A single section is both centre and tip and is
      // named "Whole element"; three give "Centre tube", "Section 2" and "Tips".
      const bool centre = s == 0;
      const bool tip = s + 1 == physical.size();
      piece.name = centre ? (physical.size() == 1 ? "Whole element" : "Centre tube")
                   : tip  ? "Tips"
                          : "Section " + std::to_string(s + 1);
      // The centre tube is one piece across the boom; each further section is needed once on
      // either side.
      piece.count = centre ? 1 : 2;
      piece.diameter = physical[s].diameter * diameterFactor;
      piece.shows = physical[s].length * lengthFactor;
      // With the default overlap, an outer tube that shows 400 mm is cut to 475 mm.
      piece.cut = piece.shows + (centre ? 0 : list.overlap);
      cut.pieces.push_back(piece);
    }
    list.elements.push_back(cut);
  }
  // Positions count from the first element, so the position of the last one is the span.
  list.span = list.elements.back().position;
  // Without a boom the boom fields stay 0 and boomText stays empty; the renderers test for exactly
  // that.
  if (beam.boom) {
    const engine::Boom& b = *beam.boom;
    list.boomDiameter = b.diameter * diameterFactor;
    list.overhang = b.overhang * lengthFactor;
    // The overhang counts at both ends: a span of 3000 mm with 50 mm of overhang makes a boom of
    // 3100 mm.
    list.boomLength = list.span + 2 * list.overhang;
    const std::string material = b.material == engine::BoomMaterial::conducting ? "conducting" : "insulating";
    const std::string mounting = b.mounting == engine::ElementMounting::through ? "elements through it, touching it"
                                 : b.mounting == engine::ElementMounting::insulatedThrough
                                     ? "elements through it, insulated"
                                     : "elements above it";
    // Reads boomDiameter and the units, so both must be set before this.
    list.boomText = "Boom " + diameterText(list, list.boomDiameter) + " " + material + ", " + mounting;
  }
  return list;
}

// Gives one entry per line, without line ends, because the pages and the joined text each lay the
// lines out themselves. electricalNote decides whether a missing boom is mentioned.
std::vector<std::string> textLines(const CutList& list, bool electricalNote) {
  std::vector<std::string> lines;
  lines.push_back("CUTTING LIST: " + printableText(list.title));
  lines.push_back(
      std::string(list.units == CutUnits::in ? "Lengths in inches and sixteenths." : "Lengths in millimetres."));
  lines.push_back("Each tube that slides into another is cut " + lengthText(list, list.overlap) +
                  " longer: the overlap.");
  if (!list.boomText.empty()) {
    lines.push_back(list.boomText + ".");
    lines.push_back(list.correction > 0 ? "Boom correction: each element is cut " + lengthText(list, list.correction) +
                                              " longer than its electrical length."
                                        : "The boom needs no correction of the element lengths.");
  } else if (electricalNote) {
    lines.push_back("No boom given: the lengths are the electrical ones.");
  }
  lines.emplace_back();
  for (const CutElement& e : list.elements) {
    lines.push_back(printableText(e.label) + ", " + lengthText(list, e.position) + " from the reflector");
    std::string tip = "  Tip to tip " + lengthText(list, e.tipToTip);
    // Without a correction the electrical length would only repeat the tip to tip length.
    if (list.correction > 0) tip += "  (electrical " + lengthText(list, e.electrical) + ")";
    lines.push_back(tip);
    TextColumns page;
    page.at(3, "Piece");
    page.at(19, "Count");
    page.at(26, "Diameter");
    page.at(37, "Shows");
    page.at(50, "Cut to");
    page.endLine();
    for (const Piece& p : e.pieces) {
      page.at(3, p.name);
      // The heading "Count" starts at column 19, so the digit at 21 stands under its middle.
      page.at(21, std::to_string(p.count));
      page.at(26, diameterText(list, p.diameter));
      page.at(37, lengthText(list, p.shows));
      page.at(50, lengthText(list, p.cut));
      page.endLine();
    }
    std::string text = page.text();
    // Cuts the table into single lines. When the text ends with a newline, start reaches the size
    // and the loop stops without adding an empty line.
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      // When no newline is left, end is npos and the count is huge; substr then stops at the end
      // of the text.
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    lines.emplace_back();
  }
  lines.push_back("Elements span " + lengthText(list, list.span) + " from the reflector to the front element.");
  if (list.boomLength > 0)
    lines.push_back("Boom length " + lengthText(list, list.boomLength) + " (" + lengthText(list, list.overhang) +
                    " beyond the end elements at each end).");
  return lines;
}

// Drops the blanks at the end of each line and closes every line, the last included, with a
// newline.
std::string joinedLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    std::string trimmed = line;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    out += trimmed + "\n";
  }
  return out;
}

// Added to column names and JSON keys, so a bare number still tells its unit.
std::string unitSuffix(const CutList& list) { return list.units == CutUnits::in ? "_in" : "_mm"; }

// One row per piece: the element's own values repeat on each of its rows, and lengths are passed
// as numbers, not as the rounded text of lengthText.
std::string csvForm(const CutList& list) {
  const std::string u = unitSuffix(list);
  CsvTable table({"element", "role", "label", "position" + u, "tip_to_tip" + u, "electrical_tip_to_tip" + u, "piece",
                  "count", "diameter" + u, "shows" + u, "cut" + u});
  for (std::size_t i = 0; i < list.elements.size(); ++i) {
    const CutElement& e = list.elements[i];
    for (const Piece& p : e.pieces)
      table.addRow({static_cast<long>(i + 1), e.role, e.label, e.position, e.tipToTip, e.electrical, p.name,
                    static_cast<long>(p.count), p.diameter, p.shows, p.cut});
  }
  return table.text();
}

// Pieces nest under their element, and elements are numbered from 1 as in the CSV. The "boom" key
// is there in either case, null when no boom was given.
std::string jsonForm(const LoadedDesign& d, const CutList& list) {
  const std::string u = unitSuffix(list);
  Json document = jsonDocument("cut");
  document["design"] = d.where;
  document["name"] = list.title;
  document["units"] = list.units == CutUnits::in ? "in" : "mm";
  document["overlap" + u] = list.overlap;
  document["boom_correction" + u] = list.correction;
  Json elements = Json::array();
  for (std::size_t i = 0; i < list.elements.size(); ++i) {
    const CutElement& e = list.elements[i];
    Json pieces = Json::array();
    for (const Piece& p : e.pieces)
      pieces.push_back(Json{{"piece", p.name},
                            {"count", p.count},
                            {"diameter" + u, p.diameter},
                            {"shows" + u, p.shows},
                            {"cut" + u, p.cut}});
    elements.push_back(Json{{"element", i + 1},
                            {"role", e.role},
                            {"label", e.label},
                            {"position" + u, e.position},
                            {"tip_to_tip" + u, e.tipToTip},
                            {"electrical_tip_to_tip" + u, e.electrical},
                            {"pieces", pieces}});
  }
  document["elements"] = elements;
  document["span" + u] = list.span;
  if (list.boomLength > 0)
    document["boom"] =
        Json{{"diameter" + u, list.boomDiameter}, {"overhang" + u, list.overhang}, {"length" + u, list.boomLength}};
  else
    document["boom"] = nullptr;
  return jsonText(document);
}

// Describes each element by one half, from the boom outwards.
draw::CutSheetData sheetData(const CutList& list) {
  draw::CutSheetData data;
  data.title = "Cutting list: " + printableText(list.title);
  data.subtitle = list.boomText.empty() ? "No boom given: electrical lengths" : list.boomText;
  data.boomDiameter = list.boomDiameter;
  // The first element is at 0, so the boom begins one overhang before it. Without a boom the
  // overhang is 0 and the two ends are the first and last elements.
  data.boomStart = -list.overhang;
  data.boomEnd = list.span + list.overhang;
  data.boomLengthText = list.boomLength > 0 ? "boom " + lengthText(list, list.boomLength) : "";
  for (const CutElement& e : list.elements) {
    draw::CutSheetElement element;
    element.label = printableText(e.label);
    element.position = e.position;
    element.positionText = lengthText(list, e.position);
    element.lengthText = lengthText(list, e.tipToTip);
    // The running distance from the middle to a section's outer end. A centre tube showing 1000
    // and a next one showing 400 end at 500 and 900, as only half of the centre tube lies on each
    // side.
    double half = 0;
    for (std::size_t s = 0; s < e.pieces.size(); ++s) {
      const double run = s == 0 ? e.pieces[s].shows / 2 : e.pieces[s].shows;
      element.sections.push_back({half + run, e.pieces[s].diameter});
      half += run;
    }
    data.elements.push_back(element);
  }
  return data;
}

// The target is checked before the design is loaded, so a refused output name ends the command
// before any input is read.
void run(const CutOptions& o, Streams& streams) {
  // The output name alone selects the drawn sheet; tableFormat is consulted only when this is
  // false.
  const bool picture = draw::pictureFormatOf(o.output.target.path).has_value();
  if (picture)
    checkPictureTarget(o.picture);
  else
    checkOutputTarget(o.output.target);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const CutList list = cutList(d, o);
  const std::vector<std::string> lines = textLines(list, true);
  if (picture) {
    // The drawing comes first, then the same lines as in the text form.
    std::vector<draw::Page> pages{draw::cutSheetPage(sheetData(list))};
    for (draw::Page& page : draw::textPages(lines, "LOBECAD cutting list")) pages.push_back(std::move(page));
    deliverPicture(o.picture, pages, streams);
    return;
  }
  std::string out;
  switch (tableFormat(o.output)) {
    case TableFormat::text: out = joinedLines(lines); break;
    case TableFormat::csv: out = csvForm(list); break;
    case TableFormat::json: out = jsonForm(d, list); break;
  }
  writeOutput(o.output.target, out, streams.out);
}

// The sheet goes where -o names.
void pictureTarget(const CLI::App& /*command*/, CutOptions& o) { o.picture.target = o.output.target; }

}  // namespace

std::string inchesAndSixteenths(double inches) {
  // Rounding to sixteenths comes before the split into whole and fraction, so a fraction can
  // carry: 2.99 gives 48 sixteenths and prints 3", not 2 16/16".
  const long sixteenths = std::lround(std::fabs(inches) * 16);
  const long whole = sixteenths / 16;
  long numerator = sixteenths % 16;
  long denominator = 16;
  // The denominator is a power of two, so halving is enough for lowest terms: 12.74 gives 204
  // sixteenths, 12 whole and 12/16, printed as 12 3/4".
  while (numerator != 0 && numerator % 2 == 0) {
    numerator /= 2;
    denominator /= 2;
  }
  // The sign is dropped when the value rounds to nothing: -0.01 prints 0".
  std::string text = inches < 0 && sixteenths != 0 ? "-" : "";
  // A zero is written only when there is no fraction, so 0.5 prints 1/2" and 0 prints 0".
  if (whole != 0 || numerator == 0) text += std::to_string(whole);
  if (numerator != 0) text += (whole != 0 ? " " : "") + std::to_string(numerator) + "/" + std::to_string(denominator);
  return text + "\"";
}

void addCutCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] =
      addSubcommand(program, chosen, "cut",
                    "The cutting list: each element's tubes with their overlap, its length tip to tip after the boom's "
                    "correction, its place on the boom; text, CSV, JSON, or a PDF sheet with a drawing",
                    run, pictureTarget);
  addDesignArgument(command, options.design);
  command.add_option("--units", options.units, "Lengths in millimetres or in inches and sixteenths")
      ->check(CLI::IsMember({"mm", "in"}))
      ->type_name("mm|in")
      ->default_str("mm");
  // default_str changes only the help text: the field keeps its -1, and cutList picks the default
  // once the units are known. The range is checked on a typed value, so the -1 passes untouched.
  command.add_option("--overlap", options.overlap, "How far each tube slides into the one inside it, in --units")
      ->check(CLI::Range(0.0, 10000.0))
      ->type_name("LENGTH")
      ->default_str("75 mm, 3 in");
  addFormatOption(command, options.output.format);
  command
      .add_option("-o,--output", options.output.target.path,
                  "Write the list to FILE (.txt, .csv, .json; .pdf, .svg, .png: the sheet with its drawing)")
      ->type_name("FILE")
      ->check(fileNameValidator());
  command.add_flag("--force", options.output.target.force, "Write over an existing output file");
}

}  // namespace lobecad::cli
