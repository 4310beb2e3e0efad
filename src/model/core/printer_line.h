#pragma once
// The line printer's column model: text is laid left to right; a tab to a column
// beyond the current position pads with blanks, a tab to a column already passed
// continues on the next line at that column; print zones are 14 columns wide.
#include <string>
#include <string_view>
#include <vector>

namespace lobecad::core {

class PrinterPage {
 public:
  void print(std::string_view text);  // at the current position
  void tab(int column);               // 1-based
  void nextZone();                    // to the next print zone (1, 15, 29, 43, 57, 71)
  void endLine();
  // The finished lines; an unfinished line is not included.
  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<std::string> takeLines();

 private:
  std::string current_;
  std::vector<std::string> lines_;
};

// An integer printed without a picture: a blank (the sign position) or minus
// sign, the digits, and a trailing blank.
std::string integerText(long value);

}  // namespace lobecad::core
