#include "headless/headless_platform.h"

#include <algorithm>

#include "platform/code_page.h"

namespace lobecad::headless {

HeadlessPlatform::HeadlessPlatform(const std::filesystem::path& root, const std::filesystem::path& start)
    : files(root, start.empty() ? root : start), platform_{screen, graphics, keyboard, sound, clock, printer, files} {}

std::string HeadlessPlatform::row(int r) const { return platform::cp437ToUtf8(screen.rowText(r)); }

std::string HeadlessPlatform::screenText() const { return screenDump(screen); }

std::string screenDump(const platform::TextScreen& screen) {
  return regionDump(screen, 1, 1, platform::TextScreen::rows, platform::TextScreen::cols);
}

std::string regionDump(const platform::TextScreen& screen, int top, int left, int bottom, int right) {
  std::string out;
  for (int r = top; r <= bottom; ++r) {
    const std::string row = screen.rowText(r);
    out += platform::cp437ToUtf8(
        row.substr(static_cast<std::size_t>(left - 1), static_cast<std::size_t>(right - left + 1)));
    out += '\n';
  }
  return out;
}

namespace {

bool showsAt(const platform::TextScreen& shot, int row, std::string_view text, int col) {
  const std::string line = shot.rowText(row);
  if (col == 0) return line.find(text) != std::string::npos;
  return line.compare(static_cast<std::size_t>(col - 1), text.size(), text) == 0;
}

}  // namespace

int SnapshotClock::timesShown(int row, std::string_view text, int col) const {
  return static_cast<int>(
      std::count_if(shots.begin(), shots.end(), [&](const auto& shot) { return showsAt(shot, row, text, col); }));
}

const platform::TextScreen* SnapshotClock::firstShowing(int row, std::string_view text, int col) const {
  for (const auto& shot : shots)
    if (showsAt(shot, row, text, col)) return &shot;
  return nullptr;
}

}  // namespace lobecad::headless
