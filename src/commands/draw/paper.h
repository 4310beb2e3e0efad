#pragma once
// Pages of one paper size for a printed document: a page of another size is
// drawn scaled to fit inside the margins, centred across and set at the top.
#include <string>
#include <vector>

#include "draw/picture_file.h"

namespace lobecad::draw {

enum class Paper { a4, letter };

struct PaperSize {
  double width = 0;  // points
  double height = 0;
};

PaperSize paperSize(Paper paper);

// A page already of the paper's size is kept as it is.
std::vector<Page> onPaper(const std::vector<Page>& pages, Paper paper);

}  // namespace lobecad::draw
