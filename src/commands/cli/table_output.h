#pragma once
// The three forms of a command's tables: text for people (columns placed as the
// screens place them, numbers through the screens' pictures), CSV with one
// header row, and JSON with full-precision numbers, snake_case names that carry
// their unit, and the program's version.
#include <CLI/CLI.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/output_file.h"
#include "core/number_text.h"

namespace lobecad::cli {

enum class TableFormat { text, csv, json };

struct OutputOptions {
  TableFormat format = TableFormat::text;
  OutputTarget target;
};

// --format text|csv|json.
void addFormatOption(CLI::App& command, TableFormat& format);
// Refuses -o "": an empty name is no file (- is standard output).
CLI::Validator fileNameValidator();
// -o FILE and --force; `what` names the result in the help text.
void addOutputOptions(CLI::App& command, OutputTarget& target, const std::string& what);

// The form a table is written in: --format when given, otherwise the output
// file's extension (.csv, .json, .txt), otherwise text. A --format that says
// otherwise than the extension is a usage error.
TableFormat tableFormat(const OutputOptions& output);

// A table's three forms, each made only when it is the one asked for.
struct TableForms {
  std::function<std::string()> text;
  std::function<std::string()> csv;
  std::function<std::string()> json;
};
// The table in the form tableFormat chooses, written to the output's target.
void writeTable(const OutputOptions& output, const TableForms& forms, std::ostream& standardOutput);

using core::exactNumber;

// CSV: one header row, then the rows; texts quoted when they need it.
class CsvTable {
 public:
  using Cell = std::variant<double, long, std::string>;
  explicit CsvTable(std::vector<std::string> header);
  void addRow(const std::vector<Cell>& cells);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

using Json = nlohmann::ordered_json;

// {"lobecad_version": ..., "command": ...}, to which a command adds its fields.
Json jsonDocument(std::string_view command);
// {"r": ..., "x": ...}
Json impedanceJson(double resistance, double reactance);
// Indented, with a final line end.
std::string jsonText(const Json& document);

// The program's version, as --version and every JSON document give it.
const char* programVersion();

}  // namespace lobecad::cli
