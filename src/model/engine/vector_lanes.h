#pragma once
// The vector widths the processor offers the engine's lane loops. A lane loop
// does the scalar operations in their order in every lane, so each width gives
// the same bits; analyses run at the widest.
#include <vector>

namespace lobecad::engine {

// Doubles a vector: 2, and 4 with AVX2, 8 with AVX-512; narrowest first.
const std::vector<int>& machineLaneWidths();
int widestLanes();
// Raises std::invalid_argument, naming `what`, unless the processor has `lanes`.
void requireLaneWidth(int lanes, const char* what);

}  // namespace lobecad::engine
