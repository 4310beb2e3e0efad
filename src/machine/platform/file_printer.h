#pragma once
// The line printer as a text file: every line is appended with CR LF, so that
// all reports of all runs collect in one file (LOBECAD.PRN).
#include <filesystem>

#include "platform/printer.h"

namespace lobecad::platform {

class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::filesystem::path file) : file_(std::move(file)) {}
  // A file that cannot be written raises the file system's code (70
  // permission, 61 disk full), 25 (device fault) for anything else (a pipe
  // whose reader left among them); one that is not a regular file, 68
  // (device unavailable), without waiting for it.
  void printLine(std::string_view line) override;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace lobecad::platform
