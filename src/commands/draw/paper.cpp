/*
 * Wraps the draw functions of pages so that they come out on A4 or letter sheets, in the same
 * order and one sheet to a page.
 */
#include "draw/paper.h"

#include <algorithm>
#include <cmath>

namespace lobecad::draw {

namespace {

constexpr double margin = 36;  // half an inch

}  // namespace

PaperSize paperSize(Paper paper) { return paper == Paper::letter ? PaperSize{612, 792} : PaperSize{595.28, 841.89}; }

std::vector<Page> onPaper(const std::vector<Page>& pages, Paper paper) {
  const PaperSize size = paperSize(paper);
  std::vector<Page> out;
  for (const Page& page : pages) {
    // The half-point tolerance lets a rounded 595 x 842 page count as A4.
    if (std::fabs(page.width - size.width) < 0.5 && std::fabs(page.height - size.height) < 0.5) {
      out.push_back(Page{size.width, size.height, page.draw});
      continue;
    }
    // The tighter direction decides: 860 x 600 on A4 gives min(0.608, 1.283), so the width fills
    // the space between the margins.
    const double scale = std::min((size.width - 2 * margin) / page.width, (size.height - 2 * margin) / page.height);
    const double left = (size.width - page.width * scale) / 2;
    const auto draw = page.draw;
    out.push_back(Page{size.width, size.height, [draw, scale, left](cairo_t* cr) {
                         cairo_save(cr);
                         cairo_translate(cr, left, margin);
                         cairo_scale(cr, scale, scale);
                         draw(cr);
                         cairo_restore(cr);
                       }});
  }
  return out;
}

}  // namespace lobecad::draw
