#include "files/directory_dialogs.h"

#include <algorithm>
#include <string>

#include "core/runtime_error.h"
#include "ui/field_editor.h"
#include "ui/menus.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

namespace lobecad::files {

namespace {

constexpr int siteEmptyListing = 410;
constexpr int pickListRows = 6;

std::string upperCased(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The directory a listing of `drive` reports: the current one for the current
// drive (or no drive), otherwise the root of the drive named, which the file
// system refuses when the drive does not exist.
std::string listedDirectory(const platform::FileSystem& files, const std::string& drive) {
  std::string current = files.currentDirectory();
  if (drive.empty() || upperCased(drive) == splitDirectory(current).drive) return current;
  return upperCased(drive) + "\\";
}

// The listing: the screen is cleared in (bg, bg) as the old invisible listing
// left it, the directory comes back as drive and tail, and the design files of
// it fill fileList.
void listDirectory(state::Session& s, std::string& tail, std::string& drive, bool wantFiles) {
  auto& io = s.io;
  auto& f = s.state.files;
  const int bg = s.state.colors.bg;
  f.fileList.clear();
  io.screen.setColors(bg, bg);
  io.screen.clear();
  io.screen.locate(1, 1);
  const std::string listed = listedDirectory(io.files, drive);
  const DriveAndTail where = splitDirectory(listed);
  drive = where.drive;
  tail = where.tail;
  if (wantFiles) f.fileList = io.files.listDesignFiles(listed);
}

}  // namespace

namespace {

// The picker over the listing: its prompt, the title bar with the number of
// files, and PL5's choice.
int pickFromListing(state::Session& s) {
  auto& io = s.io;
  auto& st = s.state;
  auto& f = st.files;
  io.screen.locate(4, 3);
  io.screen.setCursorVisible(false);
  io.screen.print("Select Desired file, or <CTRL> <Z> to Change Drive/Directory ");
  const int count = static_cast<int>(f.fileList.size());
  ui::TL4(io.screen, "Select from  " + std::to_string(count) + " files", f.currentDirectory, st.colors);
  ui::BOR(io.screen, st.colors);
  ui::BL2(io.screen, st.colors, f.fileName);
  return ui::PL5(io, "   FILES   ", std::min(count, pickListRows), f.fileList, st.colors, st.colors, "0");
}

// Ctrl-Z in the picker: CD7 below the prompt. Given up, the listed directory
// stays current and no file is named.
DialogEnd changeDirectoryFromPicker(state::Session& s, std::string& drive, std::string& tail) {
  auto& io = s.io;
  auto& st = s.state;
  auto& f = st.files;
  const std::string listedDrive = drive;
  const std::string listedTail = tail;
  io.screen.locate(5, 3);
  io.screen.print("<RET> for current drive\\dir, or enter new path ");
  if (CD7(s, drive, tail) == DialogEnd::givenUp) {
    io.screen.clear();
    f.fullPath.clear();
    f.fileName.clear();
    drive = listedDrive;
    tail = listedTail;
    f.currentDirectory = drive + tail;
    io.files.changeDirectory(f.currentDirectory);
    return DialogEnd::givenUp;
  }
  ui::BL2(io.screen, st.colors, f.fileName);
  ui::BOR(io.screen, st.colors);
  ui::TL4(io.screen, " LOADING FILES", f.currentDirectory, st.colors);
  ui::CL1(io.screen, 5);
  return DialogEnd::done;
}

// The picked entry becomes the file name and the full path.
void takePickedFile(state::Session& s, int choice, const std::string& drive, const std::string& tail) {
  auto& io = s.io;
  auto& st = s.state;
  auto& f = st.files;
  const std::string& entry = f.fileList.at(static_cast<std::size_t>(choice - 1));
  f.fileName = trimmedRight(entry.substr(0, 8)) + ".INP";
  ui::BL2(io.screen, st.colors, f.fileName);
  f.fullPath = filePath(drive, tail, f.fileName);
  ui::CL1(io.screen, 6);
  ui::BL2(io.screen, st.colors, f.fileName);
}

}  // namespace

DialogEnd GD5(state::Session& s, ListingMode mode, std::string& tail, std::string& drive) {
  auto& io = s.io;
  auto& st = s.state;
  auto& f = st.files;

  if (mode == ListingMode::currentDirectory) {
    listDirectory(s, tail, drive, false);
    f.currentDirectory = drive + tail;
    return DialogEnd::done;
  }
  const bool picking = mode == ListingMode::pick;
  for (;;) {
    listDirectory(s, tail, drive, true);
    if (picking && f.fileList.empty())
      throw core::RuntimeError(core::errc::fileNotFound, siteEmptyListing, "no design files in " + drive + tail);
    ui::normalColors(io.screen, st.colors);
    if (!picking) return DialogEnd::done;

    tail = upperCased(tail);
    const int choice = pickFromListing(s);
    if (choice == 0) {
      io.screen.clear();
      return DialogEnd::givenUp;
    }
    if (choice < 0) {
      if (changeDirectoryFromPicker(s, drive, tail) == DialogEnd::givenUp) return DialogEnd::givenUp;
      continue;
    }
    takePickedFile(s, choice, drive, tail);
    return DialogEnd::done;
  }
}

DialogEnd CD7(state::Session& s, std::string& drive, std::string& tail) {
  auto& io = s.io;
  auto& st = s.state;
  auto& f = st.files;
  const std::string prompt = "New Drive/Directory spec. ";

  for (;;) {
    ui::CL1(io.screen, 4);
    ui::BOR(io.screen, st.colors);
    io.screen.locate(4, 3);
    io.screen.print(prompt);
    const ui::FieldResult field =
        ui::GK6(io, 77 - static_cast<int>(prompt.size()), st.chars.directoryChars, "", 0, st.colors);
    const std::string& entry = field.text;
    if (field.escaped() || entry.empty()) {
      ui::CL1(io.screen, 4);
      return field.escaped() ? DialogEnd::givenUp : DialogEnd::done;
    }

    const bool hasColon = entry.find(':') != std::string::npos;
    const bool hasBackslash = entry.find('\\') != std::string::npos;
    if (!hasColon && !hasBackslash) {
      ui::BD(io);
      continue;
    }
    const bool driveLetter = entry[0] >= 'A' && entry[0] <= 'Z';
    std::string newDrive = drive;
    std::string newTail = tail;
    bool changed = true;
    if (entry == "\\") {
      newTail = "\\";
    } else if (entry.size() > 2 && entry[1] == ':' && entry[2] == '\\' && driveLetter) {
      newDrive = entry.substr(0, 2);
      newTail = entry.substr(2);
    } else if (entry[0] == '\\' && entry.size() > 1) {
      newTail = entry;
    } else if (entry.size() == 2 && entry[1] == ':' && driveLetter) {
      newDrive = entry;
      newTail = "\\";
    } else {
      changed = false;  // C:WORK and the like leave everything as it was
    }

    if (changed) {
      // Nothing is taken over before the file system has accepted the
      // directory, so a failure leaves the title bars naming the real one.
      io.files.changeDirectory(newDrive + newTail);
      f.currentDirectory = io.files.currentDirectory();
      const DriveAndTail now = splitDirectory(f.currentDirectory);
      drive = now.drive;
      tail = now.tail;
    }
    for (int row = 3; row <= 24; ++row) ui::CL1(io.screen, row);
    return DialogEnd::done;
  }
}

}  // namespace lobecad::files
