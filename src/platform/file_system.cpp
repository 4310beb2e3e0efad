#include "platform/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <set>

#include "core/runtime_error.h"
#include "platform/code_page.h"

namespace lobecad::platform {

namespace fs = std::filesystem;
using core::RuntimeError;

namespace {

constexpr int siteDrive = 230;
constexpr int siteBadName = 231;
constexpr int siteMissingDirectory = 232;
constexpr int siteSearch = 233;
constexpr int siteChangeDirectory = 234;
constexpr int siteList = 235;
constexpr int siteOpenRead = 236;
constexpr int siteTooLarge = 237;
constexpr int siteRead = 238;
constexpr int siteTargetIsDirectory = 239;
constexpr int siteTargetReadOnly = 240;
constexpr int siteCreateTemp = 241;
constexpr int siteWrite = 242;
constexpr int siteFlush = 243;
constexpr int siteClose = 244;
constexpr int siteRename = 245;
constexpr int siteNoName = 246;

constexpr std::size_t maxNameBytes = 255;
constexpr std::size_t maxListed = 80;

[[noreturn]] void raiseErrno(int errnoValue, FileOperation op, int site, const fs::path& what) {
  throw RuntimeError(fileErrorCode(errnoValue, op), site, what.string() + ": " + std::strerror(errnoValue));
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), upper);
  return s;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upper(x) == upper(y);
         });
}

// What the host can hold as one component: no "/" (the host's separator, so
// it would step into another folder), no NUL, not longer than a name may be.
void checkComponent(const std::string& name, std::string_view path) {
  if (name.size() > maxNameBytes || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
    throw RuntimeError(core::errc::badFileName, siteBadName, std::string(path));
}

// The directory entry of `dir` that `name` means: the exact name when it
// exists, otherwise the first (by name) whose code-page form differs from it
// only in letter case.
std::optional<fs::path> findEntry(const fs::path& dir, const std::string& name, std::string_view path) {
  struct stat st {};
  const fs::path exact = dir / name;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  if (errno != ENOENT) raiseErrno(errno, FileOperation::resolve, siteSearch, fs::path(std::string(path)));
  std::error_code ec;
  std::optional<std::string> best;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    // The program knows a host name by its code-page form, as it shows it.
    if (sameIgnoringCase(utf8ToCp437(candidate), name) && (!best || candidate < *best)) best = candidate;
  }
  if (ec) raiseErrno(ec.value(), FileOperation::list, siteSearch, dir);
  if (!best) return std::nullopt;
  return dir / *best;
}

bool isDirectory(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

constexpr std::string_view tempPrefix = ".lobecad-";
constexpr std::string_view tempSuffix = ".tmp";

// The writer's process id in a temporary file's name ".lobecad-<pid>-<n>.tmp";
// 0 for any other name.
pid_t tempFileWriter(std::string_view name) {
  if (!name.starts_with(tempPrefix) || !name.ends_with(tempSuffix)) return 0;
  name.remove_prefix(tempPrefix.size());
  name.remove_suffix(tempSuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
  const auto digitsOnly = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digitsOnly(name.substr(0, dash)) || !digitsOnly(name.substr(dash + 1)) || dash > 9) return 0;
  pid_t pid = 0;
  std::from_chars(name.data(), name.data() + dash, pid);
  return pid;
}

// A save killed between writing its temporary file and the rename leaves the
// file behind; the next save in that folder removes the ones whose writer is
// gone. A live writer's file, or one this process may not signal, is left.
void removeStaleTempFiles(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t writer = tempFileWriter(it->path().filename().string());
    if (writer <= 0 || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(it->path().c_str());
  }
}

// Keeps the descriptor closed and the temporary file gone on every failure.
class TempFile {
 public:
  TempFile(const fs::path& dir, const fs::path& target) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = dir / (std::string(tempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                     std::string(tempSuffix));
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) break;
      if (errno != EEXIST) raiseErrno(errno, FileOperation::write, siteCreateTemp, target);
    }
    if (fd_ < 0) raiseErrno(EEXIST, FileOperation::write, siteCreateTemp, target);
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  const fs::path& path() const { return path_; }
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void commit() { committed_ = true; }

 private:
  fs::path path_;
  int fd_ = -1;
  bool committed_ = false;
};

// The whole of `bytes` into the temporary file, on disk and closed.
void writeAndFlush(TempFile& temp, std::string_view bytes, const fs::path& target) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(temp.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      raiseErrno(errno, FileOperation::write, siteWrite, target);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(temp.fd()) != 0) raiseErrno(errno, FileOperation::write, siteFlush, target);
  if (temp.close() != 0) raiseErrno(errno, FileOperation::write, siteClose, target);
}

void syncDirectory(const fs::path& dir) {
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

int fileErrorCode(int errnoValue, FileOperation op) {
  switch (errnoValue) {
    case ENOENT:
      return op == FileOperation::read ? core::errc::fileNotFound : core::errc::pathNotFound;
    case ENOTDIR:
      return core::errc::pathNotFound;
    case EACCES:
    case EPERM:
      return op == FileOperation::list || op == FileOperation::resolve ? core::errc::pathFileAccess
                                                                          : core::errc::permissionDenied;
    case EROFS:
      return core::errc::permissionDenied;
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
      return core::errc::pathFileAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return core::errc::diskFull;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
      return core::errc::badFileName;
    case EIO:
    default:
      return core::errc::deviceIoError;
  }
}

FileSystem::FileSystem(fs::path root, fs::path start) {
  std::error_code ec;
  root_ = fs::weakly_canonical(fs::absolute(root), ec);
  if (ec) root_ = fs::absolute(root).lexically_normal();
  fs::path s = fs::weakly_canonical(fs::absolute(start), ec);
  if (ec) s = fs::absolute(start).lexically_normal();
  // A start outside the root cannot be named as a drive C: path; begin at the root.
  const fs::path rel = s.lexically_relative(root_);
  const bool inside = !rel.empty() && *rel.begin() != "..";
  current_ = inside && isDirectory(s) ? s : root_;
}

std::vector<std::string> FileSystem::components(std::string_view path) const {
  std::string_view rest = path;
  std::vector<std::string> parts;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char drive = upper(rest[0]);
    if (drive < 'A' || drive > 'Z') throw RuntimeError(core::errc::badFileName, siteBadName, std::string(path));
    if (drive != 'C') throw RuntimeError(core::errc::diskNotReady, siteDrive, std::string(path));
    rest.remove_prefix(2);
  }
  if (rest.empty() || rest.front() != '\\') {
    for (const fs::path& p : current_.lexically_relative(root_))
      if (p != ".") parts.push_back(p.string());
  }
  std::size_t pos = 0;
  while (pos <= rest.size()) {
    const std::size_t next = std::min(rest.find('\\', pos), rest.size());
    const std::string name(rest.substr(pos, next - pos));
    pos = next + 1;
    if (name.empty() || name == ".") continue;
    // Drive C: is the whole world: ".." at its root stays there.
    if (name == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    checkComponent(name, path);
    parts.push_back(name);
  }
  return parts;
}

fs::path FileSystem::resolveDirectory(const std::vector<std::string>& parts, std::size_t count,
                                      std::string_view path) const {
  fs::path dir = root_;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<fs::path> entry = findEntry(dir, parts[i], path);
    if (!entry || !isDirectory(*entry))
      throw RuntimeError(core::errc::pathNotFound, siteMissingDirectory, std::string(path));
    dir = *entry;
  }
  return dir;
}

std::string FileSystem::currentDirectory() const {
  std::string tail;
  for (const fs::path& p : current_.lexically_relative(root_))
    if (p != ".") tail += "\\" + upperCase(utf8ToCp437(p.string()));
  return "C:" + (tail.empty() ? std::string("\\") : tail);
}

void FileSystem::changeDirectory(std::string_view directory) {
  const std::vector<std::string> parts = components(directory);
  const fs::path dir = resolveDirectory(parts, parts.size(), directory);
  if (!isDirectory(dir)) throw RuntimeError(core::errc::pathNotFound, siteChangeDirectory, std::string(directory));
  current_ = dir;
}

fs::path FileSystem::hostPath(std::string_view path) const {
  const std::vector<std::string> parts = components(path);
  if (parts.empty()) return root_;
  const fs::path dir = resolveDirectory(parts, parts.size() - 1, path);
  const std::optional<fs::path> entry = findEntry(dir, parts.back(), path);
  return entry ? *entry : dir / parts.back();
}

std::vector<std::string> FileSystem::listDesignFiles(std::string_view directory) const {
  const std::vector<std::string> parts = components(directory);
  const fs::path dir = resolveDirectory(parts, parts.size(), directory);
  std::set<std::string> names;  // sorted, and "a.inp" and "A.INP" are one entry
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() < 5 || name.size() > 12 || !sameIgnoringCase(name.substr(name.size() - 4), ".INP")) continue;
    const std::string base = name.substr(0, name.size() - 4);
    // Only names the listing can show and the program can type back: printable
    // ASCII without blanks, and no second point.
    const bool showable = std::all_of(base.begin(), base.end(), [](char c) {
      return c > ' ' && c < 0x7F && c != '.';
    });
    if (!showable || isDirectory(it->path())) continue;
    std::string entry = upperCase(base);
    entry.resize(8, ' ');
    names.insert(entry + ".INP");
  }
  if (ec) raiseErrno(ec.value(), FileOperation::list, siteList, dir);
  std::vector<std::string> list(names.begin(), names.end());
  if (list.size() > maxListed) list.resize(maxListed);
  return list;
}

std::string FileSystem::readFile(std::string_view path, std::size_t limitBytes) const {
  const fs::path file = hostPath(path);
  // Without blocking: opening a named pipe waits for a writer that may never come.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) raiseErrno(errno, FileOperation::read, siteOpenRead, file);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) raiseErrno(errno, FileOperation::read, siteRead, file);
  if (!S_ISREG(st.st_mode))
    throw RuntimeError(core::errc::pathFileAccess, siteOpenRead, file.string() + ": not a regular file");
  if (static_cast<std::size_t>(st.st_size) > limitBytes)
    throw RuntimeError(core::errc::deviceIoError, siteTooLarge, file.string() + ": too large");
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      raiseErrno(errno, FileOperation::read, siteRead, file);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > limitBytes)
      throw RuntimeError(core::errc::deviceIoError, siteTooLarge, file.string() + ": too large");
  }
  return bytes;
}

void FileSystem::writeFileAtomically(std::string_view path, std::string_view bytes) {
  const std::vector<std::string> parts = components(path);
  if (parts.empty()) throw RuntimeError(core::errc::badFileName, siteNoName, std::string(path));
  const fs::path dir = resolveDirectory(parts, parts.size() - 1, path);
  const std::optional<fs::path> existing = findEntry(dir, parts.back(), path);
  const fs::path target = existing ? *existing : dir / parts.back();

  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) throw RuntimeError(core::errc::pathFileAccess, siteTargetIsDirectory, target.string());
    // Writing in place would have been refused, so the rename must not slip past it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) raiseErrno(errno, FileOperation::write, siteTargetReadOnly, target);
  }

  removeStaleTempFiles(dir);
  TempFile temp(dir, target);
  if (replacing) ::fchmod(temp.fd(), old.st_mode & 07777);
  writeAndFlush(temp, bytes, target);
  if (::rename(temp.path().c_str(), target.c_str()) != 0) raiseErrno(errno, FileOperation::write, siteRename, target);
  temp.commit();
  // The rename itself lasts only once the folder is on disk too.
  syncDirectory(dir);
}

bool FileSystem::createFileAtomically(std::string_view path, std::string_view bytes) {
  const std::vector<std::string> parts = components(path);
  if (parts.empty()) throw RuntimeError(core::errc::badFileName, siteNoName, std::string(path));
  const fs::path dir = resolveDirectory(parts, parts.size() - 1, path);
  // Any spelling of the name counts: the listing would show both as one.
  if (findEntry(dir, parts.back(), path)) return false;
  const fs::path target = dir / parts.back();
  removeStaleTempFiles(dir);
  TempFile temp(dir, target);
  writeAndFlush(temp, bytes, target);
  // A link, unlike a rename, never replaces what another writer put there meanwhile.
  if (::link(temp.path().c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    raiseErrno(errno, FileOperation::write, siteRename, target);
  }
  syncDirectory(dir);
  return true;
}

}  // namespace lobecad::platform
