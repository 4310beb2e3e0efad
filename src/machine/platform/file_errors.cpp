#include "platform/file_errors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/runtime_error.h"

namespace lobecad::platform {

int fileErrorCode(int errnoValue, FileOperation op) {
  switch (errnoValue) {
    case ENOENT: return op == FileOperation::read ? core::errc::fileNotFound : core::errc::pathNotFound;
    case ENOTDIR: return core::errc::pathNotFound;
    case EACCES:
    case EPERM:
      return op == FileOperation::list || op == FileOperation::resolve ? core::errc::pathFileAccess
                                                                       : core::errc::permissionDenied;
    case EROFS: return core::errc::permissionDenied;
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return core::errc::pathFileAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return core::errc::diskFull;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return core::errc::badFileName;
    case EIO:
    default: return core::errc::deviceIoError;
  }
}

void raiseErrno(int errnoValue, FileOperation op, int site, const std::filesystem::path& what) {
  throw core::RuntimeError(fileErrorCode(errnoValue, op), site, what.string() + ": " + std::strerror(errnoValue));
}

}  // namespace lobecad::platform
