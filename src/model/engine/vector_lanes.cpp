/*
 * Finds which vector widths the processor supports and checks requested widths against that list.
 * Off x86-64 the list holds 2 alone.
 */
#include "engine/vector_lanes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lobecad::engine {

namespace {

std::vector<int> detectWidths() {
  // Widths are appended in ascending order, because widestLanes takes the last entry as the
  // widest.
  std::vector<int> widths{2};
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) widths.push_back(4);
  if (__builtin_cpu_supports("avx512f")) widths.push_back(8);
#endif
  return widths;
}

}  // namespace

const std::vector<int>& machineLaneWidths() {
  // Detection runs on the first call; later calls share the list.
  static const std::vector<int> widths = detectWidths();
  return widths;
}

int widestLanes() {
  static const int widest = machineLaneWidths().back();
  return widest;
}

void requireLaneWidth(int lanes, const char* what) {
  const std::vector<int>& widths = machineLaneWidths();
  if (std::find(widths.begin(), widths.end(), lanes) == widths.end()) {
    throw std::invalid_argument(std::string("no ") + what + " of " + std::to_string(lanes) + " lanes here");
  }
}

}  // namespace lobecad::engine
