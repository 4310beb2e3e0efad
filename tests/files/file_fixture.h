#pragma once
// A headless session over a temporary drive C: with the folders WORK, OTHER
// and EMPTY, the program's character sets and colours, and helpers to lay out
// and read back files.
#include <filesystem>
#include <set>
#include <string>

#include "support/file_bytes.h"
#include "support/headless_session.h"

namespace lobecad::files::filetest {

inline std::set<std::string> namesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct FileSession : testsupport::HeadlessSession {
  // The current directory starts in startFolder, or at C:\ when it is empty.
  explicit FileSession(const std::string& startFolder = "WORK")
      : HeadlessSession([&](const std::filesystem::path& root) {
          for (const char* folder : {"WORK", "OTHER", "EMPTY"}) std::filesystem::create_directory(root / folder);
          return startFolder.empty() ? root : root / startFolder;
        }) {
    startUp();
  }

  std::filesystem::path folder(const std::string& name) const { return name.empty() ? dir.path() : dir.path() / name; }
  headless::HeadlessKeyboard& keys() { return hp.keyboard; }
  int beeps() const { return hp.sound.beepCount(); }
  std::string row(int r) const { return hp.screen.rowText(r); }
};

}  // namespace lobecad::files::filetest
