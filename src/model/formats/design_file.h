#pragma once
// The design file: one value per line with CR LF ends, 3N + 4 lines: the count,
// the unit code, all lengths, all spacings, all diameters, "BEAMDAT FILE", the
// date of saving.
#include <string>
#include <string_view>

#include "core/calendar.h"
#include "engine/design.h"

namespace lobecad::formats {

std::string writeDesignFile(const engine::DesignTable& design, const core::CalendarTime& savedAt);

// Reads a file's bytes into the design (count, unit code and the cells of
// elements 1 to N); when the file holds more than one record the last one wins. A
// short file is error 62, a count outside 2 to 20 or a unit code other than
// E, M, I and C error 59 (badDesignFile, the latter at siteUnitCode); either
// way the design is left exactly as it was.
void readDesignFile(std::string_view bytes, engine::DesignTable& design);
inline constexpr int siteUnitCode = 404;

}  // namespace lobecad::formats
