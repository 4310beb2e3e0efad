#pragma once
// The .yagi design file: a beam in TOML, with comments, its units stated once,
// each element a list of tube sections from the centre out (or one length and
// diameter), its position on the boom, the boom and the feed. The keys are
// documented in the manual page.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/beam.h"

namespace lobecad::formats {

// A refused file: the line (0 when the fault is the file's as a whole), the
// key in dotted form ("element[2].sections[1].diameter", empty when none) and
// what is wrong with it.
class YagiFileError : public std::runtime_error {
 public:
  YagiFileError(int line, std::string key, const std::string& message);
  int line() const noexcept { return line_; }
  const std::string& key() const noexcept { return key_; }
  const std::string& message() const noexcept { return message_; }

 private:
  int line_;
  std::string key_;
  std::string message_;
};

// Reads and checks a whole file; raises YagiFileError at the first fault.
engine::BeamDescription readYagiFile(std::string_view bytes);

// Checks a beam as the reader does (for one made otherwise); raises
// YagiFileError, with the elements' lines where they are known.
void checkBeam(const engine::BeamDescription& beam);

// The beam as a .yagi file, LF line ends; readYagiFile gives it back.
std::string writeYagiFile(const engine::BeamDescription& beam);

// Whether the bytes look like a .yagi file rather than a .INP one, for input
// without a name: a .INP file starts with its element count.
bool looksLikeYagiFile(std::string_view bytes);

}  // namespace lobecad::formats
