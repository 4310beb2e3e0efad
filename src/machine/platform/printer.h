#pragma once
// The line printer: one line of text at a time, at most 80 columns.
#include <string_view>

namespace lobecad::platform {

class Printer {
 public:
  virtual ~Printer() = default;
  // Raises core::RuntimeError when the printer cannot take the line.
  virtual void printLine(std::string_view line) = 0;
};

}  // namespace lobecad::platform
