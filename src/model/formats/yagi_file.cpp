/*
 * Reads .yagi text into a beam description and writes one back as text. Reading parses the TOML,
 * takes each key through a helper that checks its type and range, and ends in checkBeam, which
 * tests the rules that join elements, boom and frequency. The first broken rule throws a
 * YagiFileError with the key and, where known, the line, so a caller never gets a half-read beam.
 * Writing checks nothing, so a beam made in memory needs checkBeam before it is written if the
 * file is to be readable. looksLikeYagiFile judges only the first line with content.
 */
#include "formats/yagi_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <toml++/toml.h>

namespace lobecad::formats {

YagiFileError::YagiFileError(int line, std::string key, const std::string& message)
    : std::runtime_error((line > 0 ? "line " + std::to_string(line) + ": " : std::string()) +
                         (key.empty() ? std::string() : key + ": ") + message),
      line_(line),
      key_(std::move(key)),
      message_(message) {}

namespace {

using engine::BeamDescription;
using engine::BeamElement;
using engine::TubeSection;

int lineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

// Being noreturn, it lets callers use a pointer right after the test that fails on null, and lets
// choice end without a return.
[[noreturn]] void fail(int line, const std::string& key, const std::string& message) {
  throw YagiFileError(line, key, message);
}

std::string typeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "a text";
    // Both kinds share one name because number accepts either.
    case toml::node_type::integer:
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::array: return "a list";
    case toml::node_type::table: return "a table";
    default: return "a date or time";
  }
}

std::string joined(std::initializer_list<std::string_view> names) {
  std::string text;
  for (std::string_view n : names) text += (text.empty() ? "" : ", ") + std::string(n);
  return text;
}

// Every key of the table must be one of the names: a misspelt key would
// otherwise be a value silently not used.
void onlyKeys(const toml::table& table, const std::string& prefix, std::initializer_list<std::string_view> names) {
  // The table is walked in the order of its keys, not of the file, so of two unknown keys the
  // first by name is reported.
  for (auto&& [key, node] : table) {
    if (std::find(names.begin(), names.end(), key.str()) == names.end())
      fail(lineOf(node), prefix + std::string(key.str()), "unknown key (the keys here: " + joined(names) + ")");
  }
}

double number(const toml::node& node, const std::string& key) {
  if (!node.is_number()) fail(lineOf(node), key, "must be a number, not " + typeName(node));
  // TOML has inf and nan as numbers, which the next test refuses; a conversion that fails becomes
  // NaN and is refused with them.
  const double value = node.value<double>().value_or(NAN);
  if (!std::isfinite(value)) fail(lineOf(node), key, "must be a finite number");
  return value;
}

double positive(const toml::node& node, const std::string& key) {
  const double value = number(node, key);
  if (!(value > 0)) fail(lineOf(node), key, "must be greater than 0");
  return value;
}

std::string text(const toml::node& node, const std::string& key) {
  if (!node.is_string()) fail(lineOf(node), key, "must be a text in quotes, not " + typeName(node));
  return node.as_string()->get();
}

// Matches the text exactly, capitals included, and gathers the names on the way so that a failure
// can list them all. Callers must write out the Choice type, as it cannot be deduced from a nested
// brace list.
template <class Choice>
Choice choice(const toml::node& node, const std::string& key,
              std::initializer_list<std::pair<std::string_view, Choice>> choices) {
  const std::string value = text(node, key);
  std::string names;
  for (const auto& [name, chosen] : choices) {
    if (name == value) return chosen;
    names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
  }
  fail(lineOf(node), key, "\"" + value + "\" is not one of " + names);
}

// One tube of a "sections" list. Whether its length is the whole tube or one side's depends on its
// place in the list, which is not known here.
TubeSection section(const toml::node& node, const std::string& key) {
  const toml::table* table = node.as_table();
  if (!table) fail(lineOf(node), key, "must be { length = ..., diameter = ... }, not " + typeName(node));
  onlyKeys(*table, key + ".", {"length", "diameter"});
  const toml::node* length = table->get("length");
  const toml::node* diameter = table->get("diameter");
  if (!length || !diameter) fail(lineOf(node), key, "needs both length and diameter");
  return {positive(*length, key + ".length"), positive(*diameter, key + ".diameter")};
}

// The index counts from 1 and serves only the keys in messages.
BeamElement element(const toml::node& node, int index) {
  const std::string key = "element[" + std::to_string(index) + "]";
  const toml::table* table = node.as_table();
  if (!table) fail(lineOf(node), key, "must be a table: [[element]]");
  onlyKeys(*table, key + ".", {"name", "position", "driven", "length", "diameter", "sections"});
  BeamElement e;
  // Kept in the element because checkBeam sees no TOML nodes and could not name a line otherwise.
  e.line = lineOf(node);
  if (const toml::node* n = table->get("name")) e.name = text(*n, key + ".name");
  const toml::node* position = table->get("position");
  if (!position) fail(e.line, key, "has no position (its place on the boom)");
  // Zero and negative positions are accepted: only the order and the distances between elements
  // matter, and checkBeam tests those.
  e.position = number(*position, key + ".position");
  if (const toml::node* n = table->get("driven")) {
    if (!n->is_boolean()) fail(lineOf(*n), key + ".driven", "must be true or false, not " + typeName(*n));
    e.driven = n->value<bool>().value_or(false);
  }
  const toml::node* sections = table->get("sections");
  const toml::node* length = table->get("length");
  const toml::node* diameter = table->get("diameter");
  // With both forms given, one of them would be silently ignored.
  if (sections && (length || diameter))
    fail(lineOf(*sections), key + ".sections", "give either sections or one length and diameter, not both");
  if (sections) {
    const toml::array* list = sections->as_array();
    if (!list) fail(lineOf(*sections), key + ".sections", "must be a list of { length = ..., diameter = ... }");
    if (list->empty()) fail(lineOf(*sections), key + ".sections", "holds no section");
    for (std::size_t i = 0; i < list->size(); ++i)
      e.sections.push_back(section(*list->get(i), key + ".sections[" + std::to_string(i + 1) + "]"));
  } else {
    if (!length || !diameter) fail(e.line, key, "needs sections, or one length and diameter");
    // A plain length and diameter become a list of one section, so later code handles a single
    // form.
    e.sections.push_back({positive(*length, key + ".length"), positive(*diameter, key + ".diameter")});
  }
  return e;
}

// Only the diameter is required; a key left out keeps the default that engine::Boom starts with.
engine::Boom boom(const toml::table& table) {
  onlyKeys(table, "boom.", {"diameter", "material", "elements", "overhang"});
  engine::Boom b;
  const toml::node* diameter = table.get("diameter");
  if (!diameter) fail(lineOf(table), "boom", "has no diameter");
  b.diameter = positive(*diameter, "boom.diameter");
  if (const toml::node* n = table.get("material"))
    b.material = choice<engine::BoomMaterial>(
        *n, "boom.material",
        {{"conducting", engine::BoomMaterial::conducting}, {"insulating", engine::BoomMaterial::insulating}});
  if (const toml::node* n = table.get("elements"))
    b.mounting = choice<engine::ElementMounting>(*n, "boom.elements",
                                                 {{"through", engine::ElementMounting::through},
                                                  {"insulated", engine::ElementMounting::insulatedThrough},
                                                  {"above", engine::ElementMounting::above}});
  if (const toml::node* n = table.get("overhang")) {
    // Not read with positive, because an overhang of 0 is allowed.
    b.overhang = number(*n, "boom.overhang");
    if (b.overhang < 0) fail(lineOf(*n), "boom.overhang", "must be 0 or more");
  }
  return b;
}

// Refuses a plain value such as boom = 5. The reference points into the parsed document and is
// good only while that lives.
const toml::table& tableAt(const toml::node& node, const std::string& key) {
  const toml::table* table = node.as_table();
  if (!table) fail(lineOf(node), key, "must be a table: [" + key + "]");
  return *table;
}

// Takes an index from 0 and names it from 1, so that checkBeam's messages use the same keys as the
// reader's.
std::string elementKey(std::size_t i) { return "element[" + std::to_string(i + 1) + "]"; }

// The shortest text that reads back as the same double: TOML takes it as it is.
std::string numberText(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer always suffices.
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Writes a TOML basic string, which must stay on one line: a line break in the notes becomes the
// two characters \n.
std::string quoted(std::string_view value) {
  std::string out = "\"";
  for (const char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// The role follows from the place alone, counted from 0: index 2 is director 1. It is written only
// as a comment, which the reader ignores.
std::string roleName(std::size_t index) {
  if (index == 0) return "reflector";
  if (index == 1) return "driven element";
  return "director " + std::to_string(index - 1);
}

}  // namespace

// Repeats some of the reader's tests because a beam may also come from memory, without lines or
// any earlier check. The order matters: the size test makes elements 0 and 1 exist for what
// follows, and an element's sections are tested before they are summed. Comparisons are written as
// !(a > b) so that NaN, for which every comparison is false, fails too.
void checkBeam(const BeamDescription& beam) {
  const auto& elements = beam.elements;
  if (elements.size() < 2 || elements.size() > static_cast<std::size_t>(engine::maxElements))
    fail(elements.empty() ? 0 : elements.back().line, "element",
         "the beam has " + std::to_string(elements.size()) + " elements; it needs 2 to 20");
  // Both edges at 0 mean that no band is given. One edge alone fails: 0 and 146 break the rule
  // that the low edge is above 0.
  if (beam.bandLowMhz != 0 || beam.bandHighMhz != 0) {
    if (!(beam.bandLowMhz > 0 && beam.bandLowMhz < beam.bandHighMhz))
      fail(0, "band_mhz", "must be [low, high] with 0 < low < high");
  }
  int driven = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const BeamElement& e = elements[i];
    if (e.sections.empty()) fail(e.line, elementKey(i), "holds no tube section");
    for (std::size_t s = 0; s < e.sections.size(); ++s) {
      if (!(e.sections[s].length > 0) || !(e.sections[s].diameter > 0) || !std::isfinite(e.sections[s].length) ||
          !std::isfinite(e.sections[s].diameter))
        fail(e.line, elementKey(i) + ".sections[" + std::to_string(s + 1) + "]",
             "length and diameter must be greater than 0");
    }
    // Sums of the numbers must stay numbers too.
    if (!std::isfinite(engine::tipToTip(e) * engine::metresPerLengthUnit(beam.units)))
      fail(e.line, elementKey(i), "its tubes together are too long to be a number");
    // Two finite positions can still have an infinite difference or overflow when converted to
    // metres, so the distance itself is tested.
    if (!std::isfinite((e.position - elements[0].position) * engine::metresPerLengthUnit(beam.units)))
      fail(e.line, elementKey(i) + ".position", "is too far from the reflector to be a number");
    // Equal positions fail as well: no two elements may share a place.
    if (i > 0 && !(e.position > elements[i - 1].position))
      fail(e.line, elementKey(i) + ".position",
           "must lie ahead of the element before it (" + numberText(elements[i - 1].position) +
               "): the elements are listed from the reflector forward");
    if (e.driven) {
      ++driven;
      if (i != 1)
        fail(e.line, elementKey(i) + ".driven",
             "the driven element must be the second one, right in front of the reflector");
    }
    // An element of one diameter has no taper to correct, so it passes without a frequency.
    if (engine::tapered(e) && !(beam.frequencyMhz > 0))
      fail(e.line, elementKey(i) + ".sections", "a tapered element needs frequency_mhz: its taper is corrected there");
  }
  // With no driven element to point at, the message gives the line of the second one, where the
  // mark belongs.
  if (driven == 0) fail(elements[1].line, elementKey(1), "no element is driven: mark the second one driven = true");
  if (driven > 1) fail(0, "element", "only one element can be driven");
  if (beam.boom) {
    const engine::Boom& b = *beam.boom;
    if (!(b.diameter > 0)) fail(0, "boom.diameter", "must be greater than 0");
    // On an insulating boom, or above any boom, the elements need no correction and therefore no
    // frequency.
    const bool corrects =
        b.material == engine::BoomMaterial::conducting && b.mounting != engine::ElementMounting::above;
    if (corrects && !(beam.frequencyMhz > 0))
      fail(0, "boom", "elements through a conducting boom need frequency_mhz: the boom's correction depends on it");
    // No value means a boom too thick for the wavelength. At 300 MHz, where the wavelength is
    // about 1 m, 0.055 of it is about 55 mm.
    if (!engine::boomCorrection(beam))
      fail(0, "boom.diameter",
           "the boom is more than 0.055 wavelengths thick at " + numberText(beam.frequencyMhz) +
               " MHz, beyond what the boom corrections were fitted to");
    if (beam.lengths == engine::LengthKind::physical) {
      // A missing value has already failed above, so the 0 is never used.
      const double correction = engine::boomCorrection(beam).value_or(0);
      for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& sections = elements[i].sections;
        // A single section's length is the whole element, but an outer section's is one side only
        // and counts twice: a centre tube of 2000 with outer tubes of 300 gives 600 to compare
        // with the correction.
        const double tip = sections.size() == 1 ? sections[0].length : 2 * sections.back().length;
        if (!(tip > correction))
          fail(elements[i].line, elementKey(i),
               "its tips are shorter than the boom's correction (" + numberText(correction) + ")");
      }
    }
  }
}

BeamDescription readYagiFile(std::string_view bytes) {
  toml::table document;
  try {
    // The parser's own exception is turned into YagiFileError, so that callers have one type to
    // catch for bad syntax and bad values.
    document = toml::parse(bytes);
  } catch (const toml::parse_error& e) {
    fail(static_cast<int>(e.source().begin.line), "", std::string(e.description()));
  }
  onlyKeys(document, "", {"name", "notes", "units", "lengths", "frequency_mhz", "band_mhz", "feed", "boom", "element"});
  BeamDescription beam;
  if (const toml::node* n = document.get("name")) beam.name = text(*n, "name");
  if (const toml::node* n = document.get("notes")) beam.notes = text(*n, "notes");
  // There is no default unit: a guess would silently change the size of the whole beam. A missing
  // key has no node and so no line, hence the 0.
  const toml::node* units = document.get("units");
  if (!units)
    fail(0, "units",
         "missing: the unit of every length and diameter, \"mm\", \"cm\", \"m\", \"in\", \"ft/in\" or \"m/cm\"");
  beam.units = choice<engine::BeamUnits>(*units, "units",
                                         {{"mm", engine::BeamUnits::millimetres},
                                          {"cm", engine::BeamUnits::centimetres},
                                          {"m", engine::BeamUnits::metres},
                                          {"in", engine::BeamUnits::inches},
                                          {"ft/in", engine::BeamUnits::feetInches},
                                          {"m/cm", engine::BeamUnits::metresCentimetres}});
  if (const toml::node* n = document.get("lengths"))
    beam.lengths = choice<engine::LengthKind>(
        *n, "lengths", {{"electrical", engine::LengthKind::electrical}, {"physical", engine::LengthKind::physical}});
  if (const toml::node* n = document.get("frequency_mhz")) beam.frequencyMhz = positive(*n, "frequency_mhz");
  if (const toml::node* n = document.get("band_mhz")) {
    const toml::array* band = n->as_array();
    // The size is tested before the two edges are fetched, as get gives null beyond the end of the
    // list.
    if (!band || band->size() != 2) fail(lineOf(*n), "band_mhz", "must be [low, high] in MHz");
    beam.bandLowMhz = positive(*band->get(0), "band_mhz[1]");
    beam.bandHighMhz = positive(*band->get(1), "band_mhz[2]");
    // checkBeam tests this again, but only here is the line known.
    if (!(beam.bandLowMhz < beam.bandHighMhz)) fail(lineOf(*n), "band_mhz", "the low edge must be below the high one");
  }
  if (const toml::node* n = document.get("feed")) {
    const toml::table& feed = tableAt(*n, "feed");
    onlyKeys(feed, "feed.", {"impedance_ohm", "matching"});
    if (const toml::node* z = feed.get("impedance_ohm")) beam.feed.impedanceOhm = positive(*z, "feed.impedance_ohm");
    if (const toml::node* m = feed.get("matching")) beam.feed.matching = text(*m, "feed.matching");
  }
  // The boom is set only when the file has the table; its absence means that no boom is described,
  // not one with default values.
  if (const toml::node* n = document.get("boom")) beam.boom = boom(tableAt(*n, "boom"));
  const toml::node* elements = document.get("element");
  if (!elements) fail(0, "element", "missing: each element is an [[element]] table");
  // [[element]] tables reach here as a list in file order, which becomes the order of the
  // elements; a single [element] is a table and is refused.
  const toml::array* list = elements->as_array();
  if (!list) fail(lineOf(*elements), "element", "must be a list of [[element]] tables");
  for (std::size_t i = 0; i < list->size(); ++i)
    beam.elements.push_back(element(*list->get(i), static_cast<int>(i + 1)));
  // Comes last because its rules need the elements, the boom and the frequency together, whatever
  // order the file gives them in.
  checkBeam(beam);
  return beam;
}

// Writes the keys readYagiFile knows, with numbers in their shortest exact form, so that they read
// back as the same doubles. Optional values that are unset are left out, because the reader would
// refuse some of them, such as a frequency of 0.
std::string writeYagiFile(const BeamDescription& beam) {
  std::string unitsNote = "lengths, positions and diameters in " + std::string(engine::beamUnitsName(beam.units));
  if (beam.units == engine::BeamUnits::feetInches) unitsNote = "lengths and positions in ft, diameters in in";
  if (beam.units == engine::BeamUnits::metresCentimetres) unitsNote = "lengths and positions in m, diameters in cm";
  std::string out = "# A LOBECAD beam design (.yagi): " + unitsNote + ".\n";
  out += "name = " + quoted(beam.name) + "\n";
  if (!beam.notes.empty()) out += "notes = " + quoted(beam.notes) + "\n";
  out += "units = " + quoted(engine::beamUnitsName(beam.units)) + "\n";
  // Written only when physical; otherwise the reader's default stands.
  if (beam.lengths == engine::LengthKind::physical) out += "lengths = \"physical\"\n";
  if (beam.frequencyMhz > 0) out += "frequency_mhz = " + numberText(beam.frequencyMhz) + "\n";
  // The low edge alone tells whether there is a band, since checkBeam lets no band start at 0.
  if (beam.bandLowMhz > 0)
    out += "band_mhz = [" + numberText(beam.bandLowMhz) + ", " + numberText(beam.bandHighMhz) + "]\n";
  // The top-level keys had to come before this: in TOML every key after a table's header belongs
  // to that table.
  out += "\n[feed]\nimpedance_ohm = " + numberText(beam.feed.impedanceOhm) + "\n";
  if (!beam.feed.matching.empty()) out += "matching = " + quoted(beam.feed.matching) + "\n";
  if (beam.boom) {
    const engine::Boom& b = *beam.boom;
    out += "\n[boom]\ndiameter = " + numberText(b.diameter) + "\n";
    out += std::string("material = ") +
           (b.material == engine::BoomMaterial::conducting ? "\"conducting\"" : "\"insulating\"") + "\n";
    out += std::string("elements = ") +
           (b.mounting == engine::ElementMounting::through            ? "\"through\""
            : b.mounting == engine::ElementMounting::insulatedThrough ? "\"insulated\""
                                                                      : "\"above\"") +
           "\n";
    if (b.overhang > 0) out += "overhang = " + numberText(b.overhang) + "\n";
  }
  for (std::size_t i = 0; i < beam.elements.size(); ++i) {
    const BeamElement& e = beam.elements[i];
    out += "\n[[element]]  # " + roleName(i) + "\n";
    if (!e.name.empty()) out += "name = " + quoted(e.name) + "\n";
    out += "position = " + numberText(e.position) + "\n";
    if (e.driven) out += "driven = true\n";
    // One section goes out as a plain length and diameter, the form the reader turns back into a
    // list of one.
    if (e.sections.size() == 1) {
      out += "length = " + numberText(e.sections[0].length) + "\n";
      out += "diameter = " + numberText(e.sections[0].diameter) + "\n";
    } else {
      // A TOML array may run over several lines and hold comments and a comma after its last
      // entry, so each tube gets a line of the same shape.
      out += "sections = [  # from the centre out: the centre tube's whole length, then each side's\n";
      for (const TubeSection& s : e.sections)
        out += "  { length = " + numberText(s.length) + ", diameter = " + numberText(s.diameter) + " },\n";
      out += "]\n";
    }
  }
  return out;
}

bool looksLikeYagiFile(std::string_view bytes) {
  // Some editors put a UTF-8 byte order mark first; left in place, it would hide a # or [ at the
  // start of the line.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.remove_prefix(3);
  // The first line that holds anything: TOML starts with a comment, a table
  // or a key and its value; anything else is left to the .INP reader, whose
  // messages name what is wrong with its first line.
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    std::string_view line = bytes.substr(0, end);
    // Cuts after one character only: of a CR LF the LF remains and makes an empty line, which is
    // skipped.
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) continue;
    // A .INP file starts with its element count, such as " 6", which has none of these signs;
    // units = "mm" is recognized by its equals sign.
    return line.front() == '#' || line.front() == '[' || line.find('=') != std::string_view::npos;
  }
  // Empty data, or blanks and line ends alone, do not count as a .yagi file.
  return false;
}

}  // namespace lobecad::formats
