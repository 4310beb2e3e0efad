// Apart from the drawing, so that the program can tell a picture by its name
// without loading the drawing module.
#include <algorithm>
#include <cctype>
#include <string>

#include "draw/picture_file.h"

namespace lobecad::draw {

std::optional<PictureFormat> pictureFormatOf(std::string_view path) {
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string ext(path.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "svg") return PictureFormat::svg;
  if (ext == "png") return PictureFormat::png;
  if (ext == "pdf") return PictureFormat::pdf;
  return std::nullopt;
}

}  // namespace lobecad::draw
