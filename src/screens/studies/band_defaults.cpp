/*
 * Finds the band edges and sweep increment for a frequency by its whole megahertz in a fixed
 * table, with a one-megahertz band as the fallback.
 */
#include "studies/band_defaults.h"

#include <cmath>

#include "core/single_constant.h"

namespace lobecad::studies {

using core::single;

BandDefault bandDefaults(double maximizingFrequency) {
  const double n = std::floor(maximizingFrequency);
  struct Row {
    double key;
    BandDefault band;
  };
  // 17 m proposes 18.3 to 18.4, not 18.068 to 18.168: the long-standing default.
  static const Row rows[] = {
      {7, {7, single(7.3f), single(0.025f)}},
      {14, {14, single(14.35f), single(0.025f)}},
      {18, {single(18.3f), single(18.4f), single(0.005f)}},
      {21, {21, single(21.45f), single(0.025f)}},
      {24, {single(24.89f), single(24.99f), single(0.005f)}},
      {28, {28, single(28.8f), single(0.05f)}},
      {29, {29, single(29.7f), single(0.05f)}},
      {50, {50, single(50.4f), single(0.025f)}},
  };
  for (const Row& r : rows) {
    // Exact comparison of doubles works here because both sides are whole numbers: 14.175 floors
    // to 14.
    if (r.key == n) return r.band;
  }
  // No row matched: 10.1 gives 10 to 11.
  return {n, n + 1, single(0.05f)};
}

}  // namespace lobecad::studies
