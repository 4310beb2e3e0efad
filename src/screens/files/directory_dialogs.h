#pragma once
// GD5, the directory listing and file picker, and CD7, the change of drive and
// directory. Both work on the file state of the session.
#include <string>

#include "files/paths.h"
#include "state/session.h"

namespace lobecad::files {

enum class ListingMode {
  currentDirectory,  // only finds out which directory is current
  files,             // the design files into fileList
  pick,              // the design files, then one picked
};

// How a dialog ended: done, or given up with Escape.
enum class DialogEnd { done, givenUp };

// GD5: lists the design files of `drive` (and picks one in the picking mode);
// returns the listed directory's drive and tail through the arguments. An empty
// directory is error 53 when picking, an empty fileList otherwise. Only the
// picking mode can be given up.
DialogEnd GD5(state::Session& session, ListingMode mode, std::string& tail, std::string& drive);

// CD7: "New Drive/Directory spec. "; given up with Escape, done after Enter
// with or without a new directory. drive, tail and currentDirectory change
// only when the new directory has been made current; they then name it as the
// file system reports it.
[[nodiscard]] DialogEnd CD7(state::Session& session, std::string& drive, std::string& tail);

}  // namespace lobecad::files
