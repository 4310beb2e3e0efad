#include "core/printer_line.h"

#include <string>
#include <utility>

namespace lobecad::core {
namespace {

constexpr std::size_t printerWidth = 80;
constexpr std::size_t zoneWidth = 14;

}  // namespace

void PrinterPage::print(std::string_view text) {
  current_ += text;
  // An 80-column printer carries on with what does not fit on the next line.
  while (current_.size() > printerWidth) {
    lines_.push_back(current_.substr(0, printerWidth));
    current_.erase(0, printerWidth);
  }
}

void PrinterPage::tab(int column) {
  // Columns beyond the printer's width wrap around as on the printer itself.
  if (column < 1) column = 1;
  const std::size_t target = (static_cast<std::size_t>(column) - 1) % printerWidth;
  if (target < current_.size()) endLine();
  current_.append(target - current_.size(), ' ');
}

void PrinterPage::nextZone() {
  const std::size_t end = current_.size();
  std::size_t zone = 0;
  while (zone < end) zone += zoneWidth;
  // The last zone starts at column 71; past it the text goes on at column 1.
  if (zone >= printerWidth) {
    endLine();
    return;
  }
  current_.append(zone - end, ' ');
}

void PrinterPage::endLine() {
  lines_.push_back(std::move(current_));
  current_.clear();
}

std::vector<std::string> PrinterPage::takeLines() {
  std::vector<std::string> taken = std::move(lines_);
  lines_.clear();
  return taken;
}

std::string integerText(long value) {
  std::string digits = std::to_string(value);
  if (value >= 0) digits.insert(0, 1, ' ');
  digits += ' ';
  return digits;
}

}  // namespace lobecad::core
