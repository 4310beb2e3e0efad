#include "files/design_dialogs.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/rounding.h"
#include "core/runtime_error.h"
#include "formats/design_file.h"
#include "files/directory_dialogs.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

namespace lobecad::files {

namespace {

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

namespace {

// SF6's prompts over the directory of drive and tail, each a step that names
// the one to go on with.
class SaveDialog {
 public:
  enum class Step { directoryPrompt, redraw, namePrompt, givenUp, saved };

  SaveDialog(state::Session& s, std::string drive, std::string tail)
      : s_(s), drive_(std::move(drive)), tail_(std::move(tail)) {}

  // Enter keeps the directory, Ctrl-Z asks for another one, Escape gives up.
  Step directoryPrompt() {
    auto& io = s_.io;
    auto& st = s_.state;
    auto& f = st.files;
    const DriveAndTail here = splitDirectory(f.currentDirectory);
    drive_ = here.drive;
    tail_ = here.tail;
    redraw();
    ui::BOR(io.screen, st.colors);
    ui::normalColors(io.screen, st.colors);
    io.screen.locate(3, 3);
    io.screen.print("Hit <RET> for current drive\\dir, or <CTRL> <Z> for new path ");
    const ui::FieldResult field = ui::GK6(io, 0, "Pp", "", 0, st.colors);
    if (field.end == ui::FieldEnd::ctrlZ) {
      if (CD7(s_, drive_, tail_) == DialogEnd::givenUp) return Step::directoryPrompt;
      GD5(s_, ListingMode::files, tail_, drive_);
      ui::BOR(io.screen, st.colors);
      return Step::redraw;
    }
    if (field.escaped()) return Step::givenUp;
    return field.kept() ? Step::namePrompt : Step::redraw;
  }

  void redraw() {
    auto& st = s_.state;
    ui::TL4(s_.io.screen, " Save File", st.files.currentDirectory, st.colors);
    ui::BL2(s_.io.screen, st.colors, st.files.fileName);
  }

  // The name, Enter alone for the current one; Escape goes back to the
  // directory. A name that already names a file is saved only when the user
  // agrees to overwrite it.
  Step namePrompt() {
    auto& io = s_.io;
    auto& st = s_.state;
    auto& f = st.files;
    ui::CL1(io.screen, 6);
    io.screen.locate(6, 3);
    io.screen.print(f.fileName.empty() ? "Filename? [.INP] " : "Filename [.INP], or <RET> for " + f.fileName);
    const ui::FieldResult field = ui::GK6(io, 8, st.chars.fileNameChars, "", 0, st.colors);
    if (field.escaped()) {
      ui::CL1(io.screen, 6);
      return Step::directoryPrompt;
    }

    const std::string& entry = field.text;
    const bool keepsCurrent = entry.empty() || entry + extension == f.fileName;
    // Enter alone with no current file would name no file at all.
    const std::optional<std::string> name =
        keepsCurrent ? (f.fileName.empty() ? std::nullopt : std::optional<std::string>(f.fileName))
                     : reducedFileName(entry);
    if (!name) {
      ui::BD(io);
      return Step::namePrompt;
    }
    const std::string path = filePath(drive_, tail_, *name);
    // Only the current file itself is rewritten without asking; the same name
    // in another directory is another file.
    if (!keepsCurrent || path != f.fullPath) {
      if (designFileExists(s_, baseName(*name), path) && !confirmOverwrite(s_)) {
        ui::CL1(io.screen, 20);
        return Step::namePrompt;
      }
    }
    save(*name, path);
    return Step::saved;
  }

 private:
  // The design file is written under its new name; a failure keeps the old one.
  void save(const std::string& name, const std::string& path) {
    auto& io = s_.io;
    auto& st = s_.state;
    auto& f = st.files;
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
    f.currentDirectory = drive_ + tail_;
  }

  state::Session& s_;
  std::string drive_;
  std::string tail_;
};

}  // namespace

DialogEnd SF6(state::Session& s) {
  std::string drive = splitDirectory(s.state.files.currentDirectory).drive;
  std::string tail;
  GD5(s, ListingMode::files, tail, drive);

  using Step = SaveDialog::Step;
  SaveDialog dialog(s, drive, tail);
  Step step = Step::directoryPrompt;
  for (;;) {
    switch (step) {
      case Step::directoryPrompt: step = dialog.directoryPrompt(); break;
      case Step::redraw:
        dialog.redraw();
        step = dialog.namePrompt();
        break;
      case Step::namePrompt: step = dialog.namePrompt(); break;
      case Step::givenUp: return DialogEnd::givenUp;
      case Step::saved: return DialogEnd::done;
    }
  }
}

DialogEnd LF5(state::Session& s) {
  auto& io = s.io;
  auto& st = s.state;
  auto& f = st.files;
  const std::string previousName = f.fileName;
  const std::string previousPath = f.fullPath;

  std::string drive = splitDirectory(f.currentDirectory).drive;
  std::string tail;
  const DialogEnd picked = GD5(s, ListingMode::pick, tail, drive);
  ui::TL4(io.screen, " Loading File", f.currentDirectory, st.colors);
  ui::BOR(io.screen, st.colors);
  ui::BL2(io.screen, st.colors, f.fileName);
  if (picked == DialogEnd::givenUp) return picked;

  try {
    formats::readDesignFile(io.files.readFile(f.fullPath), st.design);
    f.keptDesign = st.design;
  } catch (const core::RuntimeError&) {
    // The design is untouched, so the file name must not claim otherwise.
    f.fileName = previousName;
    f.fullPath = previousPath;
    throw;
  }
  return DialogEnd::done;
}

}  // namespace lobecad::files
