/*
 * Renders pages through cairo into memory, either as the bytes of a picture file or as raw RGBA
 * pixels. Both routes end in drawPage, which lays the white background, runs the page's draw
 * function and turns a cairo error into an exception. Surfaces and contexts sit in smart pointers,
 * so a throw still releases them.
 */
#include "draw/picture_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace lobecad::draw {

namespace {

// The closure is the string being filled; cairo hands over the output in pieces, which are
// appended in order.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("drawing failed: ") + cairo_status_to_string(status));
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// White is painted before prepare runs, because prepare may set an operator that would leave the
// background unpainted. The second save and restore keeps one page's transforms and colours from
// reaching the next.
void drawPage(cairo_t* cr, const Page& page, const std::function<void(cairo_t*)>& prepare = nullptr) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_save(cr);
  if (prepare) prepare(cr);
  page.draw(cr);
  cairo_restore(cr);
  check(cairo_status(cr));
}

}  // namespace

std::string renderPicture(PictureFormat format, const std::vector<Page>& pages) {
  if (pages.empty()) throw std::runtime_error("no page to draw");
  std::string bytes;
  const Page& first = pages.front();
  if (format == PictureFormat::png) {
    // Rounded up so that a fractional edge isn't cut off: 595.28 points become 1190.56, then 1191
    // pixels.
    const int w = static_cast<int>(std::ceil(first.width * pngScale));
    const int h = static_cast<int>(std::ceil(first.height * pngScale));
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy);
    check(cairo_surface_status(surface.get()));
    {
      Context cr(cairo_create(surface.get()), cairo_destroy);
      cairo_scale(cr.get(), pngScale, pngScale);
      drawPage(cr.get(), first);
    }
    check(cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes));
    return bytes;
  }
  Surface surface(format == PictureFormat::svg
                      ? cairo_svg_surface_create_for_stream(appendBytes, &bytes, first.width, first.height)
                      : cairo_pdf_surface_create_for_stream(appendBytes, &bytes, first.width, first.height),
                  cairo_surface_destroy);
  check(cairo_surface_status(surface.get()));
  if (format == PictureFormat::pdf)
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "LOBECAD");
  {
    Context cr(cairo_create(surface.get()), cairo_destroy);
    const std::size_t count = format == PictureFormat::pdf ? pages.size() : 1;
    for (std::size_t i = 0; i < count; ++i) {
      // The surface was created at the first page's size, and a new size has to be set before
      // anything is drawn on the page.
      if (format == PictureFormat::pdf) cairo_pdf_surface_set_size(surface.get(), pages[i].width, pages[i].height);
      drawPage(cr.get(), pages[i]);
      cairo_show_page(cr.get());
    }
  }
  // Finishing flushes the rest of the output into bytes, so it must come before the return; a
  // failure here shows only in the surface's status.
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()));
  return bytes;
}

RgbaPixels renderPixels(const Page& page, int width, int height, const std::function<void(cairo_t*)>& prepare) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
  check(cairo_surface_status(surface.get()));
  {
    Context cr(cairo_create(surface.get()), cairo_destroy);
    // The smaller ratio fits the whole page: 860 x 600 into 400 x 400 scales by 0.465, and the
    // strip below stays white.
    const double scale = std::min(width / page.width, height / page.height);
    cairo_scale(cr.get(), scale, scale);
    drawPage(cr.get(), page, prepare);
  }
  // Pending drawing must reach the image before its memory is read directly.
  cairo_surface_flush(surface.get());
  RgbaPixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb;
      // A pixel is one 32-bit word in the machine's byte order, so shifting the word works on
      // either kind. Rows are stride bytes apart, which may be more than width * 4.
      std::memcpy(&argb, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
      unsigned char* p = &pixels.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = (argb >> 16) & 0xFF;
      p[1] = (argb >> 8) & 0xFF;
      p[2] = argb & 0xFF;
      p[3] = (argb >> 24) & 0xFF;
    }
  }
  return pixels;
}

}  // namespace lobecad::draw
