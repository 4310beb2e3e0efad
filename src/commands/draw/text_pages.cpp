/*
 * Splits report lines into A4 pages and returns each page as its size plus a drawing function that
 * runs later, when the page is rendered. The page count is settled before the loop because the
 * foot of each page quotes the total. Body text and foot use separate fonts, set anew within each
 * page's drawing.
 */
#include "draw/text_pages.h"

#include <algorithm>

#include "draw/drawing_text.h"
#include "draw/plot_style.h"

namespace lobecad::draw {

namespace {

constexpr double a4Width = 595.28;
constexpr double a4Height = 841.89;
constexpr double margin = 48;
constexpr double fontSize = 10;  // 80 columns fit in the width
constexpr double lineHeight = 13;

}  // namespace

std::vector<Page> textPages(const std::vector<std::string>& lines, const std::string& footer) {
  // The 20 points taken off keep the last line clear of the foot: (841.89 - 96 - 20) / 13 = 55.8,
  // cut to 55 lines.
  const auto perPage = static_cast<std::size_t>((a4Height - 2 * margin - 20) / lineHeight);
  // Rounds up, so 56 lines take 2 pages; no lines still give one page with its foot.
  const std::size_t count = std::max<std::size_t>(1, (lines.size() + perPage - 1) / perPage);
  std::vector<Page> pages;
  for (std::size_t p = 0; p < count; ++p) {
    const std::size_t first = p * perPage;
    const std::vector<std::string> own(
        lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())),
        lines.begin() + static_cast<std::ptrdiff_t>(std::min(first + perPage, lines.size())));
    const std::string foot =
        footer + (count > 1 ? "  \u2013  page " + std::to_string(p + 1) + " of " + std::to_string(count) : "");
    // Captured by value, since the drawing may outlive this loop.
    pages.push_back(Page{a4Width, a4Height, [own, foot](cairo_t* cr) {
                           setColour(cr, ink);
                           cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
                           cairo_set_font_size(cr, fontSize);
                           double y = margin + lineHeight;
                           for (const std::string& line : own) {
                             cairo_move_to(cr, margin, y);
                             cairo_show_text(cr, line.c_str());
                             y += lineHeight;
                           }
                           cairo_new_path(cr);
                           useFont(cr, 8);
                           setColour(cr, ink, 0.6);
                           drawText(cr, a4Width / 2, a4Height - margin / 2, foot, Anchor::centre);
                         }});
  }
  return pages;
}

}  // namespace lobecad::draw
