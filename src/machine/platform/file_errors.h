#pragma once
// The program's error codes for what the host's file system reports.
#include <filesystem>

namespace lobecad::platform {

// What was being done when the host reported an error; it decides between
// codes that the host reports alike (a missing file 53 or directory 76, a
// refused file 70 or directory 75).
enum class FileOperation { resolve, list, read, write };
// The program's error code for a host errno value.
int fileErrorCode(int errnoValue, FileOperation op);

// Raises core::RuntimeError with that code at the site, naming the file and the host's reason.
[[noreturn]] void raiseErrno(int errnoValue, FileOperation op, int site, const std::filesystem::path& what);

}  // namespace lobecad::platform
