/*
 * Compares text, such as a screen dump, with a stored golden file and reports the differences as a
 * string, so a test can expect an empty result. The comparison is made on whole contents, and only
 * a mismatch is split into lines for the report. An environment variable switches the same call
 * from comparing to writing.
 */
#pragma once
// Golden screens: a screen dump compared with tests/golden/<name>.txt.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lobecad::testsupport {

namespace golden_detail {

// A final newline adds no extra line: "a\n" and "a" both give one line, and empty text gives none.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace golden_detail

// Compares `actual` with tests/golden/<name>.txt below `sourceDir`; returns an
// empty string when they agree, otherwise a readable line-by-line diff. With
// LOBECAD_UPDATE_GOLDEN=1 in the environment the file is rewritten instead.
inline std::string compareWithGolden(const std::filesystem::path& sourceDir, const std::string& name,
                                     const std::string& actual) {
  const std::filesystem::path file = sourceDir / "tests" / "golden" / (name + ".txt");
  const char* update = std::getenv("LOBECAD_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode here and in the read below keeps line ends unchanged, so the bytes compare as
    // written.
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

  const std::vector<std::string> want = golden_detail::splitLines(expected);
  const std::vector<std::string> got = golden_detail::splitLines(actual);
  std::string diff = "differs from " + file.string() + ":\n";
  // Running to the longer count also reports lines that only one side has; the other side shows as
  // "(no line)".
  const std::size_t n = std::max(want.size(), got.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w && g && *w == *g) continue;
    diff += "line " + std::to_string(i + 1) + ":\n";
    // The closing bar makes trailing blanks visible.
    diff += "  expected |" + (w ? *w + "|" : std::string("(no line)")) + "\n";
    diff += "  actual   |" + (g ? *g + "|" : std::string("(no line)")) + "\n";
  }
  if (want.size() == got.size() && diff.find("line ") == std::string::npos) diff += "  (only the line ends differ)\n";
  return diff;
}

}  // namespace lobecad::testsupport
