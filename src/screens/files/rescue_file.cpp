/*
 * Decides whether the design in memory differs from the last kept one by comparing the bytes both
 * would give as a design file, then tries numbered names until one can be created. The outcome
 * comes back as text for the user, and that text carries the file's bytes when no name worked.
 */
#include "files/rescue_file.h"

#include "core/runtime_error.h"
#include "formats/design_file.h"
#include "files/paths.h"

namespace lobecad::files {

namespace {

// RESCUE and two digits fill the 8 characters a listed name may have.
constexpr int lastRescueNumber = 99;

}  // namespace

bool needsRescue(const engine::DesignTable& design, const std::optional<engine::DesignTable>& kept) {
  if (design.elementCount < 2 || design.elementCount > engine::maxElements) return false;
  // A kept table whose element count is out of range is treated like none at all, so it is never
  // formatted for the comparison.
  if (!kept || kept->elementCount < 2 || kept->elementCount > engine::maxElements) return true;
  // The same date for both: only what the file holds counts.
  const core::CalendarTime anyDate;
  return formats::writeDesignFile(design, anyDate) != formats::writeDesignFile(*kept, anyDate);
}

std::string rescueDesign(platform::FileSystem& files, const std::string& directory, const engine::DesignTable& design,
                         const std::optional<engine::DesignTable>& kept, const core::CalendarTime& now) {
  if (!needsRescue(design, kept)) return {};
  const std::string bytes = formats::writeDesignFile(design, now);
  const DriveAndTail where = splitDirectory(directory);
  // Stands as the reason only when all the numbers run out; a RuntimeError replaces it and ends
  // the attempts at once.
  std::string why = "every name from RESCUE1.INP to RESCUE" + std::to_string(lastRescueNumber) + ".INP is taken";
  try {
    for (int n = 1; n <= lastRescueNumber; ++n) {
      const std::string path = filePath(where.drive, where.tail, "RESCUE" + std::to_string(n) + ".INP");
      if (files.createFileAtomically(path, bytes))
        return "the design that was not saved is kept as " + path + " (" + files.hostPath(path).string() + ")";
    }
  } catch (const core::RuntimeError& e) {
    why = e.what();
  }
  return "the design that was not saved could not be written to " + directory + " (" + why + "); this is its file:\n" +
         bytes;
}

}  // namespace lobecad::files
