#pragma once
// Text tables for a terminal or a file: each text placed at its column. A text
// that runs past the next column's start pushes it one blank further instead
// of wrapping, so a long value never breaks its row.
#include <string>
#include <string_view>

namespace lobecad::cli {

class TextColumns {
 public:
  // Places text at the 1-based column, or one blank after the line's end when
  // the line already reaches into that column.
  void at(int column, std::string_view text);
  void endLine();
  // The finished lines, each with its line end.
  const std::string& text() const { return text_; }

 private:
  std::string line_;
  std::string text_;
};

}  // namespace lobecad::cli
