#pragma once
// SF6, the save dialog, and LF5, loading a design from the picker; both can be
// given up with Escape.
#include <optional>
#include <string>

#include "files/directory_dialogs.h"
#include "state/session.h"

namespace lobecad::files {

// SF6: asks for the directory and name and writes the design file. The file
// is replaced only once the new one is complete; a failure raises the file
// system's error and leaves the old file as it was.
DialogEnd SF6(state::Session& session);
// LF5: picks a design file and reads it into the design. A file that cannot be
// read or is refused changes neither the design nor fileName and fullPath.
DialogEnd LF5(state::Session& session);

// A typed file name as the save dialog takes it: blanks trimmed, anything up to
// the first ":" dropped, ".INP" appended unless it ends so. Nothing when what is
// left is no plain design file name of the chosen directory (an empty base name,
// or one holding "\", "/", ":" or ".").
std::optional<std::string> reducedFileName(const std::string& entry);

}  // namespace lobecad::files
