#pragma once
// Drives and directories as the program names them, over the host file system:
// drive C: is a root folder (/ for a real run, a test's folder when headless)
// and the tail is the path below it with "\" for "/" (/home/ham is C:\HOME\HAM).
// Path components resolve case-insensitively, an exact match first. Other drive
// letters do not exist: using one is error 71 (disk not ready). Failures raise
// core::RuntimeError with the program's codes (53, 76, 70, 75, 61, 57, 64).
// A path never leaves the root: ".." at the root stays at the root. A
// component the host cannot hold (a "/", a NUL, over 255 bytes) is error 64.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_errors.h"

namespace lobecad::platform {

class FileSystem {
 public:
  // root: the folder that drive C: stands for; start: the current directory,
  // which must lie inside root.
  FileSystem(const std::filesystem::path& root, const std::filesystem::path& start);

  // Drive and tail, for example "C:\WORK" or "C:\".
  std::string currentDirectory() const;
  // Makes a drive-and-tail directory current (76 when it does not exist).
  void changeDirectory(std::string_view directory);

  // The design files of a directory: names ending in .INP in any case whose
  // base name has 1 to 8 characters without blanks, as 12-character entries
  // (base name padded to 8, then ".INP"), upper-cased, sorted, all of them.
  // An empty result is not an error here.
  std::vector<std::string> listDesignFiles(std::string_view directory) const;

  // Whole-file read of a drive-and-tail path; files over limitBytes are error 57.
  std::string readFile(std::string_view path, std::size_t limitBytes = 1 << 20) const;
  // Never destroys the previous file: writes a temporary file beside the
  // target, flushes it and renames it over the target. Temporary files that
  // earlier saves left when their process was killed go first.
  void writeFileAtomically(std::string_view path, std::string_view bytes);
  // Writes a new file in the same way, but never over an existing one (in any
  // letter case): false, and nothing written, when the name is taken.
  bool createFileAtomically(std::string_view path, std::string_view bytes);

  // The host path of a drive-and-tail path (the last component may not exist yet).
  std::filesystem::path hostPath(std::string_view path) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  // The components below the root of the current directory.
  std::vector<std::string> currentComponents() const;
  // The components below the root that a drive-and-tail path names.
  std::vector<std::string> components(std::string_view path) const;
  // The host directory of the first `count` components (76 when missing).
  std::filesystem::path resolveDirectory(const std::vector<std::string>& parts, std::size_t count,
                                         std::string_view path) const;

  std::filesystem::path root_;
  std::filesystem::path current_;
};

}  // namespace lobecad::platform
