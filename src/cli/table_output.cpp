/*
 * Supplies what the commands' tables share: the format and output options, the CSV writer and the
 * opening fields of a JSON document. The option functions bind the parser to the caller's
 * variables, so those must outlive the parse.
 */
#include "cli/table_output.h"

#include <map>

namespace lobecad::cli {

void addFormatOption(CLI::App& command, TableFormat& format) {
  static const std::map<std::string, TableFormat> names{
      {"text", TableFormat::text}, {"csv", TableFormat::csv}, {"json", TableFormat::json}};
  // The check refuses other names before the callback runs, so at() finds its key. The default
  // string is only help text; without --format the caller's initial value of format stands.
  command
      .add_option_function<std::string>(
          "--format", [&format](const std::string& name) { format = names.at(name); },
          "Table form: text (aligned, as the screens show it), csv or json")
      ->check(CLI::IsMember({"text", "csv", "json"}).description(""))
      ->type_name("text|csv|json")
      ->default_str("text");
}

CLI::Validator fileNameValidator() {
  // For a CLI11 validator an empty result means accepted and any other text is the refusal.
  return CLI::Validator(
      [](std::string& name) { return name.empty() ? std::string("an empty file name (- is standard output)") : ""; },
      "");
}

void addOutputOptions(CLI::App& command, OutputTarget& target, const std::string& what) {
  command.add_option("-o,--output", target.path, "Write " + what + " to FILE (written whole or not at all)")
      ->type_name("FILE")
      ->check(fileNameValidator());
  command.add_flag("--force", target.force, "Write over an existing output file");
}

namespace {

std::string csvText(const std::string& text) {
  // Quotes are needed for separators, quotes and line breaks, and are also put round text with a
  // space at either end. An empty text stays an empty cell.
  if (text.find_first_of(",\"\r\n") == std::string::npos && (text.empty() || (text.front() != ' ' && text.back() != ' ')))
    return text;
  std::string quoted = "\"";
  for (char c : text) {
    // An inner quote is doubled, so 3" boom becomes "3"" boom".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

CsvTable::CsvTable(std::vector<std::string> header) {
  for (std::size_t i = 0; i < header.size(); ++i) text_ += (i ? "," : "") + csvText(header[i]);
  text_ += "\n";
}

void CsvTable::addRow(const std::vector<Cell>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) text_ += ",";
    // Numbers go in unquoted; only strings pass through csvText.
    if (const auto* d = std::get_if<double>(&cells[i])) {
      text_ += exactNumber(*d);
    } else if (const auto* l = std::get_if<long>(&cells[i])) {
      text_ += std::to_string(*l);
    } else {
      text_ += csvText(std::get<std::string>(cells[i]));
    }
  }
  text_ += "\n";
}

const char* programVersion() { return LOBECAD_VERSION; }

Json jsonDocument(std::string_view command) {
  Json document;
  document["lobecad_version"] = programVersion();
  document["command"] = std::string(command);
  return document;
}

Json impedanceJson(double resistance, double reactance) { return Json{{"r", resistance}, {"x", reactance}}; }

// A file name need not be UTF-8; its stray bytes become U+FFFD rather than
// failing the whole document. All but ASCII is written as \uXXXX, so that no
// control character reaches a terminal as it is, the C1 ones included.
std::string jsonText(const Json& document) {
  return document.dump(2, ' ', true, Json::error_handler_t::replace) + "\n";
}

}  // namespace lobecad::cli
