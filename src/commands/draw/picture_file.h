#pragma once
// One drawing code for every picture format: a picture is drawn once against
// cairo, in points (1/72 inch), and becomes SVG, PNG or PDF bytes, chosen by the
// file name's extension. The caller writes the bytes.
#include <cairo.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lobecad::draw {

enum class PictureFormat { svg, png, pdf };

// ".svg", ".png" or ".pdf" in any case; nothing for another name.
std::optional<PictureFormat> pictureFormatOf(std::string_view path);

struct Page {
  double width = 0;  // points
  double height = 0;
  std::function<void(cairo_t*)> draw;  // draws in points from the top-left corner
};

// PNG pixels per point: a 600-point chart is 1200 pixels wide.
inline constexpr double pngScale = 2.0;

// SVG and PNG hold the first page; PDF holds them all. A cairo failure throws
// std::runtime_error with cairo's message.
std::string renderPicture(PictureFormat format, const std::vector<Page>& pages);

// The page drawn into 8-bit RGBA pixels of the given size, scaled to fit, on
// white. prepare, when given, readies the context just before the page draws.
struct RgbaPixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};
RgbaPixels renderPixels(const Page& page, int width, int height,
                        const std::function<void(cairo_t*)>& prepare = nullptr);

}  // namespace lobecad::draw
