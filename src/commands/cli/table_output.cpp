/*
 * Settles which of three forms a command's table takes, builds the CSV and JSON texts, and hands
 * the finished text to the output target. The --format callback stores the format and records that
 * field's address in the run settings. tableFormat later looks up the same address to tell a
 * format that was asked for from the default, and weighs it against the output file's extension.
 * writeTable then calls just the chosen form.
 */
#include "cli/table_output.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>

#include "cli/command_error.h"
#include "cli/run_settings.h"

namespace lobecad::cli {

void addFormatOption(CLI::App& command, TableFormat& format) {
  // Static, because the callback below runs at parsing, after this function has returned.
  static const std::map<std::string, TableFormat> names{
      {"text", TableFormat::text}, {"csv", TableFormat::csv}, {"json", TableFormat::json}};
  command
      .add_option_function<std::string>(
          "--format",
          [&format](const std::string& name) {
            // The IsMember check runs before this callback, so at() finds the name; a form added
            // to one of the two lists must be added to the other.
            format = names.at(name);
            runSettings().formatsGiven.insert(&format);
          },
          "Table form: text (aligned, as the screens show it), csv or json; without it the -o file's "
          "extension (.txt, .csv, .json) chooses")
      ->check(CLI::IsMember({"text", "csv", "json"}).description(""))
      ->type_name("text|csv|json")
      ->default_str("text");
}

namespace {

const char* formatName(TableFormat format) {
  switch (format) {
    case TableFormat::csv: return "csv";
    case TableFormat::json: return "json";
    case TableFormat::text: break;
  }
  return "text";
}

std::optional<TableFormat> extensionFormat(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Lowered so that TABLE.CSV counts as csv; the unsigned char keeps tolower defined for bytes
  // above 127.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".csv") return TableFormat::csv;
  if (extension == ".json") return TableFormat::json;
  if (extension == ".txt" || extension == ".text") return TableFormat::text;
  return std::nullopt;
}

}  // namespace

TableFormat tableFormat(const OutputOptions& output) {
  const std::optional<TableFormat> byName =
      output.target.toStandardOutput() ? std::nullopt : extensionFormat(output.target.path);
  // The lookup is by address, so output must be the very object the option was bound to; a copy
  // would count as not given. Without --format, table.csv gives csv and table.dat gives text.
  if (!runSettings().formatsGiven.contains(&output.format)) return byName.value_or(TableFormat::text);
  if (byName && *byName != output.format)
    throw CommandError(ExitCode::usage, "--format",
                       std::string(formatName(output.format)) + " does not match the output file " +
                           output.target.path + ", which its extension makes " + formatName(*byName));
  return output.format;
}

void writeTable(const OutputOptions& output, const TableForms& forms, std::ostream& standardOutput) {
  const TableFormat format = tableFormat(output);
  const std::function<std::string()>& form = format == TableFormat::text  ? forms.text
                                             : format == TableFormat::csv ? forms.csv
                                                                          : forms.json;
  // form() returns before writeOutput is entered, so an exception while the text is being made
  // never reaches the target.
  writeOutput(output.target, form(), standardOutput);
}

CLI::Validator fileNameValidator() {
  // An empty result accepts the name; any other text is the error message.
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
  // A blank at either end also calls for quotes, as some readers would trim it. The empty test
  // comes first because front() and back() need at least one character.
  if (text.find_first_of(",\"\r\n") == std::string::npos &&
      (text.empty() || (text.front() != ' ' && text.back() != ' ')))
    return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside the text is doubled: 5" pipe becomes "5"" pipe".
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

// The cells are not counted against the header, so the caller must give one per heading, in the
// same order.
void CsvTable::addRow(const std::vector<Cell>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) text_ += ",";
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
  // Json keeps its fields in the order they are added, so the version and the command lead the
  // document.
  document["lobecad_version"] = programVersion();
  document["command"] = std::string(command);
  return document;
}

Json impedanceJson(double resistance, double reactance) { return Json{{"r", resistance}, {"x", reactance}}; }

// A file name need not be UTF-8; its stray bytes become U+FFFD rather than
// failing the whole document. All but ASCII is written as \uXXXX, so that no
// control character reaches a terminal as it is, the C1 ones included.
std::string jsonText(const Json& document) {
  // A number that is not finite is written as null, since JSON has no form for it.
  return document.dump(2, ' ', true, Json::error_handler_t::replace) + "\n";
}

}  // namespace lobecad::cli
