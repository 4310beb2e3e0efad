#pragma once
// Printed text on pages: lines of a fixed-pitch report as they would come off
// the line printer, on A4 pages.
#include <string>
#include <vector>

#include "draw/picture_file.h"

namespace lobecad::draw {

// As many pages as the lines need, each with the page number at its foot.
std::vector<Page> textPages(const std::vector<std::string>& lines, const std::string& footer);

}  // namespace lobecad::draw
