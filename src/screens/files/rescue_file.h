#pragma once
// The design in memory when the session is ended from outside (a termination
// signal, the terminal gone): written as the next free RESCUEn.INP, an
// ordinary design file, so that nothing typed is lost.
#include <optional>
#include <string>

#include "core/calendar.h"
#include "engine/design.h"
#include "platform/file_system.h"

namespace lobecad::files {

// A design needs rescuing when it has elements and would not give the same
// file as the one last loaded or saved (`kept`; nothing before the first).
bool needsRescue(const engine::DesignTable& design, const std::optional<engine::DesignTable>& kept);

// Writes the design atomically as RESCUE1.INP, RESCUE2.INP, ... in
// `directory`, the first name no file has, never over an existing one.
// Returns the line to tell the user: where the design went, or, when no file
// could be written, why, followed by the file's text itself. Empty when the
// design needs no rescue.
std::string rescueDesign(platform::FileSystem& files, const std::string& directory, const engine::DesignTable& design,
                         const std::optional<engine::DesignTable>& kept, const core::CalendarTime& now);

}  // namespace lobecad::files
