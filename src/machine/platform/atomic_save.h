#pragma once
// The crash-safe save: a file is written whole beside its target, flushed to
// disk and only then put in the target's place, so that a failure or a kill at
// any moment leaves the old file as it was. Failures raise core::RuntimeError
// with the program's codes.
#include <filesystem>
#include <string_view>

namespace lobecad::platform {

// Replaces (or creates) target, a file of dir, by rename; a replaced file's
// permissions stay. A directory or a file the user may not write is refused
// before anything is written. Temporary files that earlier saves left when
// their process was killed go first.
void replaceFileAtomically(const std::filesystem::path& dir, const std::filesystem::path& target,
                           std::string_view bytes);

// Creates target, a file of dir, in the same way but by link, so that it never
// replaces what another writer put there meanwhile: false, and nothing
// written, when the name is taken.
bool createFileAtomically(const std::filesystem::path& dir, const std::filesystem::path& target,
                          std::string_view bytes);

}  // namespace lobecad::platform
