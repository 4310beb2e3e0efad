/*
 * Builds a table one line at a time: at() extends the open line, and endLine() moves it to the
 * finished text without its trailing blanks.
 */
#include "cli/text_columns.h"

namespace lobecad::cli {

void TextColumns::at(int column, std::string_view text) {
  const std::size_t target = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  if (line_.size() < target) {
    line_.append(target - line_.size(), ' ');
  } else if (line_.size() > target) {
    line_ += ' ';
  }
  line_ += text;
}

void TextColumns::endLine() {
  // On an empty or all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole
  // line is erased.
  line_.erase(line_.find_last_not_of(' ') + 1);
  text_ += line_ + "\n";
  line_.clear();
}

}  // namespace lobecad::cli
