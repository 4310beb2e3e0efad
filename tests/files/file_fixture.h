#pragma once
// A headless session over a temporary drive C:, with the program's character
// sets and colours, and helpers to lay out and read back files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "state/program_state.h"
#include "state/session.h"
#include "headless/headless_platform.h"
#include "ui/char_sets.h"
#include "support/file_bytes.h"

namespace lobecad::files::filetest {

inline std::set<std::string> namesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct FileSession {
  explicit FileSession(const std::string& startFolder = "WORK") {
    for (const char* folder : {"WORK", "OTHER", "EMPTY"}) std::filesystem::create_directory(dir.path() / folder);
    platform = std::make_unique<headless::HeadlessPlatform>(
        dir.path(), startFolder.empty() ? dir.path() : dir.path() / startFolder);
    state.chars = ui::buildCharSets();
    state.files.currentDirectory = platform->files.currentDirectory();
  }

  std::filesystem::path folder(const std::string& name) const { return name.empty() ? dir.path() : dir.path() / name; }
  state::Session session() { return {platform->io(), state}; }
  headless::HeadlessKeyboard& keys() { return platform->keyboard; }
  int beeps() const { return platform->sound.beepCount(); }
  std::string row(int r) const { return platform->screen.rowText(r); }

  headless::TempDirectory dir;
  std::unique_ptr<headless::HeadlessPlatform> platform;
  state::ProgramState state;
};

}  // namespace lobecad::files::filetest
