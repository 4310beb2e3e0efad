#pragma once
// A directory is handled as a drive ("C:") and a tail ("\WORK", or "\" for a
// root directory); currentDirectory is the two joined.
#include <string>
#include <string_view>

namespace lobecad::files {

struct DriveAndTail {
  std::string drive;
  std::string tail;
};

// The first two characters are the drive, the rest the tail.
DriveAndTail splitDirectory(std::string_view directory);

// The path of a file in a directory: drive + tail + "\" + name, or drive + "\"
// + name for a root directory.
std::string filePath(const std::string& drive, const std::string& tail, const std::string& name);

}  // namespace lobecad::files
