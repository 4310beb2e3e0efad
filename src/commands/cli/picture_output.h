#pragma once
// Pictures out of the command line: -o FILE.svg|.png|.pdf (the extension
// chooses the format), and --show for the terminal.
#include <CLI/CLI.hpp>
#include <vector>

#include "cli/command_line.h"
#include "cli/output_file.h"
#include "draw/picture_file.h"

namespace lobecad::cli {

struct PictureOptions {
  OutputTarget target;
  bool show = false;
};

void addPictureOptions(CLI::App& command, PictureOptions& options, bool withShow);

// Before any work: a picture needs a file with a known extension, or --show;
// an existing file needs --force.
void checkPictureTarget(const PictureOptions& options);

// Writes the pages (a PDF holds them all, SVG and PNG the first), then shows
// the first in the terminal when asked.
void deliverPicture(const PictureOptions& options, const std::vector<draw::Page>& pages, Streams& streams);

}  // namespace lobecad::cli
