#include "platform/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/runtime_error.h"
#include "platform/file_errors.h"
#include "platform/host_file.h"

namespace lobecad::platform {

namespace fs = std::filesystem;
using core::RuntimeError;

namespace {

constexpr int siteTargetIsDirectory = 239;
constexpr int siteTargetReadOnly = 240;
constexpr int siteCreateTemp = 241;
constexpr int siteWrite = 242;
constexpr int siteFlush = 243;
constexpr int siteClose = 244;
constexpr int siteRename = 245;

// The host layer's failure at the program's site for that step.
[[noreturn]] void raiseAtSite(const HostFileError& e, const fs::path& target) {
  int site = siteRename;
  switch (e.step()) {
    case HostStep::createTemporary: site = siteCreateTemp; break;
    case HostStep::write: site = siteWrite; break;
    case HostStep::flush: site = siteFlush; break;
    case HostStep::close: site = siteClose; break;
    default: break;
  }
  raiseErrno(e.errnoValue(), FileOperation::write, site, target);
}

}  // namespace

void replaceFileAtomically(const fs::path& /*dir*/, const fs::path& target, std::string_view bytes) {
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) throw RuntimeError(core::errc::pathFileAccess, siteTargetIsDirectory, target.string());
    // Writing in place would have been refused, so the rename must not slip past it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      raiseErrno(errno, FileOperation::write, siteTargetReadOnly, target);
  }

  try {
    writeFileAtomically(target, bytes, Replace::yes);
  } catch (const HostFileError& e) {
    raiseAtSite(e, target);
  }
}

bool createFileAtomically(const fs::path& /*dir*/, const fs::path& target, std::string_view bytes) {
  try {
    writeFileAtomically(target, bytes, Replace::no);
  } catch (const HostFileError& e) {
    if (e.step() == HostStep::exists) return false;
    raiseAtSite(e, target);
  }
  return true;
}

}  // namespace lobecad::platform
