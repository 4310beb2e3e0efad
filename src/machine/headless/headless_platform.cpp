#include "headless/headless_platform.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/code_page.h"

namespace lobecad::headless {

HeadlessPlatform::HeadlessPlatform(const std::filesystem::path& root, const std::filesystem::path& start)
    : files(root, start.empty() ? root : start),
      platform_{screen, graphics, keyboard, sound, clock, printer, files} {}

std::string HeadlessPlatform::row(int r) const { return platform::cp437ToUtf8(screen.rowText(r)); }

std::string HeadlessPlatform::screenText() const { return screenDump(screen); }

std::string screenDump(const platform::TextScreen& screen) {
  return regionDump(screen, 1, 1, platform::TextScreen::rows, platform::TextScreen::cols);
}

std::string regionDump(const platform::TextScreen& screen, int top, int left, int bottom, int right) {
  std::string out;
  for (int r = top; r <= bottom; ++r) {
    const std::string row = screen.rowText(r);
    out += platform::cp437ToUtf8(row.substr(static_cast<std::size_t>(left - 1), static_cast<std::size_t>(right - left + 1)));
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

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string compareWithGolden(const std::filesystem::path& sourceDir, const std::string& name,
                              const std::string& actual) {
  const std::filesystem::path file = sourceDir / "tests" / "golden" / (name + ".txt");
  const char* update = std::getenv("LOBECAD_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << actual;
    return out ? std::string{} : "cannot write golden file " + file.string();
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return "golden file " + file.string() + " is missing (LOBECAD_UPDATE_GOLDEN=1 writes it)";
  std::ostringstream content;
  content << in.rdbuf();
  const std::string expected = content.str();
  if (expected == actual) return {};

  const std::vector<std::string> want = splitLines(expected);
  const std::vector<std::string> got = splitLines(actual);
  std::string diff = "differs from " + file.string() + ":\n";
  const std::size_t n = std::max(want.size(), got.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w && g && *w == *g) continue;
    diff += "line " + std::to_string(i + 1) + ":\n";
    diff += "  expected |" + (w ? *w + "|" : std::string("(no line)")) + "\n";
    diff += "  actual   |" + (g ? *g + "|" : std::string("(no line)")) + "\n";
  }
  if (want.size() == got.size() && diff.find("line ") == std::string::npos)
    diff += "  (only the line ends differ)\n";
  return diff;
}

}  // namespace lobecad::headless
