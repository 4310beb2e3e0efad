#include "ui/title_bar.h"

#include <algorithm>
#include <string>

#include "ui/screen_routines.h"

namespace lobecad::ui {

namespace {
constexpr char verticalBar = static_cast<char>(179);
constexpr int firstColumn = 2;
constexpr int lastColumn = 79;

// Prints at (1, col) without ever reaching past column 79; text that would
// start left of column 2 loses its front instead.
void printClipped(platform::TextScreen& screen, std::string_view text, int col) {
  if (col < firstColumn) {
    const auto cut = static_cast<std::size_t>(firstColumn - col);
    text = cut < text.size() ? text.substr(cut) : std::string_view{};
    col = firstColumn;
  }
  const auto room = static_cast<std::size_t>(lastColumn - col + 1);
  if (text.size() > room) text = text.substr(0, room);
  if (text.empty()) return;
  screen.locate(1, col);
  screen.print(text);
}
}  // namespace

std::string cutOnTheLeft(std::string_view path, std::size_t width) {
  if (path.size() <= width) return std::string(path);
  const std::string_view mark = "...";
  if (width <= mark.size()) return std::string(mark.substr(0, width));
  return std::string(mark) + std::string(path.substr(path.size() - (width - mark.size())));
}

void TL4(platform::TextScreen& screen, std::string_view title, std::string_view directory, ScreenColors colors) {
  reverseColors(screen, colors);
  screen.locate(1, 1);
  screen.print(std::string(1, verticalBar) + std::string(78, ' ') + verticalBar);
  printClipped(screen, title, 3);
  // The label and the directory end in column 78, a blank clear of the title.
  // A directory too long for the room keeps its last part, which names the
  // folder the user is in, behind a mark that says it was cut.
  const std::string label = "Current Directory : ";
  const int titleEnd = std::min(lastColumn, 2 + static_cast<int>(title.size()));
  const int room = 78 - (titleEnd + 2) + 1 - static_cast<int>(label.size());
  if (room < 0) {
    normalColors(screen, colors);  // a title that fills the bar leaves no room
    return;
  }
  const std::string right = label + cutOnTheLeft(directory, static_cast<std::size_t>(room));
  printClipped(screen, right, 79 - static_cast<int>(right.size()));
  normalColors(screen, colors);
}

}  // namespace lobecad::ui
