#include "files/design_dialogs.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/rounding.h"
#include "core/runtime_error.h"
#include "formats/design_file.h"
#include "files/directory_dialogs.h"
#include "files/title_bar.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"

namespace lobecad::files {

namespace {

constexpr std::string_view escape = "\x1b";
constexpr const char* extension = ".INP";

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string{} : text.substr(first);
}

std::string baseName(const std::string& name) {
  return endsWith(name, extension) ? name.substr(0, name.size() - 4) : name;
}

}  // namespace

std::optional<std::string> reducedFileName(const std::string& entry) {
  std::string name = trimmed(entry);
  if (const auto colon = name.find(':'); colon != std::string::npos) name = name.substr(colon + 1);
  if (!endsWith(name, extension)) name += extension;
  // The name is joined to the chosen directory, so it must not lead anywhere
  // else; and a second point would hide the file from the listing.
  const std::string base = baseName(name);
  if (base.empty() || base.find_first_of("\\/:.") != std::string::npos) return std::nullopt;
  return name;
}

namespace {

// A design file of that base name in the directory: in the listing, or on the
// disk, for a name the listing does not show.
bool designFileExists(const state::Session& s, const std::string& base, const std::string& path) {
  for (const std::string& entry : s.state.files.fileList) {
    if (entry.empty()) break;
    std::string listed = entry.substr(0, 8);
    while (!listed.empty() && listed.back() == ' ') listed.pop_back();
    if (listed == base) return true;
  }
  std::error_code ignored;
  return std::filesystem::exists(s.io.files.hostPath(path), ignored);
}

// " File exists. . . Overwrite (Y/N) ? " at row 20; true when the user says Y.
bool confirmOverwrite(state::Session& s) {
  auto& io = s.io;
  auto& st = s.state;
  const std::string question = " File exists. . . Overwrite (Y/N) ? ";
  ui::BD(io);
  ui::reverseColors(io.screen, st.colors);
  io.screen.locate(20, static_cast<int>(core::roundHalfEven(40 - static_cast<double>(question.size()) / 2)));
  io.screen.print(question);
  ui::normalColors(io.screen, st.colors);
  return ui::GK6(io, 0, "yYnN", "", 0, st.colors).text == "Y";
}

}  // namespace

void SF6(state::Session& s) {
  auto& io = s.io;
  auto& st = s.state;
  auto& f = st.files;

  std::string drive = splitDirectory(f.currentDirectory).drive;
  std::string tail;
  f.answer.clear();
  GD5(s, ListingMode::files, tail, drive);

  enum class Step { directoryPrompt, redraw, namePrompt };
  Step step = Step::directoryPrompt;
  for (;;) {
    if (step == Step::directoryPrompt) {
      const DriveAndTail here = splitDirectory(f.currentDirectory);
      drive = here.drive;
      tail = here.tail;
      TL4(io.screen, " Save File", f.currentDirectory, st.colors);
      ui::BL2(io.screen, st.colors, f.fileName);
      ui::BOR(io.screen, st.colors);
      ui::normalColors(io.screen, st.colors);
      io.screen.locate(3, 3);
      io.screen.print("Hit <RET> for current drive\\dir, or <CTRL> <Z> for new path ");
      const ui::FieldResult field = ui::GK6(io, 0, "Pp", "", 0, st.colors);
      const std::string& key = field.text;
      if (field.end == ui::FieldEnd::ctrlZ) {
        CD7(s, drive, tail);
        if (f.answer == escape) continue;
        f.answer.clear();
        GD5(s, ListingMode::files, tail, drive);
        ui::BOR(io.screen, st.colors);
        step = Step::redraw;
        continue;
      }
      if (key == escape) {
        f.answer = std::string(escape);  // a move: GCC 12 misreads the in-place copy (-Wrestrict)
        return;
      }
      step = key == "\r" ? Step::namePrompt : Step::redraw;
      continue;
    }
    if (step == Step::redraw) {
      TL4(io.screen, " Save File", f.currentDirectory, st.colors);
      ui::BL2(io.screen, st.colors, f.fileName);
      step = Step::namePrompt;
    }

    ui::CL1(io.screen, 6);
    io.screen.locate(6, 3);
    io.screen.print(f.fileName.empty() ? "Filename? [.INP] " : "Filename [.INP], or <RET> for " + f.fileName);
    const ui::FieldResult field = ui::GK6(io, 8, st.chars.fileNameChars, "", 0, st.colors);
    const std::string& entry = field.text;
    if (field.escaped()) {
      ui::CL1(io.screen, 6);
      step = Step::directoryPrompt;
      continue;
    }

    std::string name;
    const bool keepsCurrent = entry.empty() || entry + extension == f.fileName;
    if (keepsCurrent) {
      // Enter alone with no current file would name no file at all.
      if (f.fileName.empty()) {
        ui::BD(io);
        continue;
      }
      name = f.fileName;
    } else {
      const std::optional<std::string> reduced = reducedFileName(entry);
      if (!reduced) {
        ui::BD(io);
        continue;
      }
      name = *reduced;
    }
    const std::string path = filePath(drive, tail, name);
    // Only the current file itself is rewritten without asking; the same name
    // in another directory is another file.
    if (!keepsCurrent || path != f.fullPath) {
      if (designFileExists(s, baseName(name), path) && !confirmOverwrite(s)) {
        ui::CL1(io.screen, 20);
        continue;
      }
    }

    const std::string previousName = f.fileName;
    const std::string previousPath = f.fullPath;
    f.fileName = name;
    f.fullPath = path;
    ui::BL2(io.screen, st.colors, f.fileName);
    try {
      io.files.writeFileAtomically(f.fullPath, formats::writeDesignFile(st.design, io.clock.now()));
    } catch (const core::RuntimeError&) {
      // No file was written, so the design keeps the name it had.
      f.fileName = previousName;
      f.fullPath = previousPath;
      throw;
    }
    f.keptDesign = st.design;
    f.currentDirectory = drive + tail;
    f.answer = f.fileName;
    return;
  }
}

void LF5(state::Session& s) {
  auto& io = s.io;
  auto& st = s.state;
  auto& f = st.files;
  const std::string previousName = f.fileName;
  const std::string previousPath = f.fullPath;

  std::string drive = splitDirectory(f.currentDirectory).drive;
  std::string tail;
  GD5(s, ListingMode::pick, tail, drive);
  TL4(io.screen, " Loading File", f.currentDirectory, st.colors);
  ui::BOR(io.screen, st.colors);
  ui::BL2(io.screen, st.colors, f.fileName);
  if (f.answer == escape) return;

  try {
    formats::readDesignFile(io.files.readFile(f.fullPath), st.design);
    f.keptDesign = st.design;
  } catch (const core::RuntimeError&) {
    // The design is untouched, so the file name must not claim otherwise.
    f.fileName = previousName;
    f.fullPath = previousPath;
    throw;
  }
}

}  // namespace lobecad::files
