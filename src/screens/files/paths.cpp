/*
 * Cuts a directory into drive and tail and joins the two again with a file name.
 */
#include "files/paths.h"

namespace lobecad::files {

DriveAndTail splitDirectory(std::string_view directory) {
  // Without this limit substr(2) would throw on text shorter than two characters.
  const std::size_t cut = directory.size() < 2 ? directory.size() : 2;
  return {std::string(directory.substr(0, cut)), std::string(directory.substr(cut))};
}

std::string filePath(const std::string& drive, const std::string& tail, const std::string& name) {
  if (tail == "\\") return drive + "\\" + name;
  return drive + tail + "\\" + name;
}

}  // namespace lobecad::files
