#include "files/title_bar.h"

#include <string>

#include "ui/screen_routines.h"

namespace lobecad::files {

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

void TL4(platform::TextScreen& screen, std::string_view title, std::string_view directory, ui::ScreenColors colors) {
  ui::reverseColors(screen, colors);
  screen.locate(1, 1);
  screen.print(std::string(1, verticalBar) + std::string(78, ' ') + verticalBar);
  printClipped(screen, title, 3);
  const std::string right = "Current Directory : " + std::string(directory);
  // Ends in column 78; a directory too long for the bar keeps its last part,
  // which names the folder the user is in.
  printClipped(screen, right, 79 - static_cast<int>(right.size()));
  ui::normalColors(screen, colors);
}

}  // namespace lobecad::files
