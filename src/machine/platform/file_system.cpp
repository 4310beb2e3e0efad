/*
 * Turns drive-and-tail paths into host paths and lists, reads and writes files through them,
 * reporting failures as RuntimeError with a site number. A path is first split into components,
 * with the current directory's components at hand; resolveDirectory then walks them down from
 * root_, matching one name per folder with findEntry. File operations look up the last component
 * separately, because it may not exist yet. The methods share root_, fixed by the constructor, and
 * current_, which changeDirectory replaces and which must stay at or below root_ for
 * currentComponents to work.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "core/runtime_error.h"
#include "platform/atomic_save.h"
#include "platform/code_page.h"
#include "platform/host_file.h"
#include "platform/old_path.h"

namespace lobecad::platform {

namespace fs = std::filesystem;
using core::RuntimeError;

namespace {

constexpr int siteMissingDirectory = 232;
constexpr int siteSearch = 233;
constexpr int siteChangeDirectory = 234;
constexpr int siteList = 235;
constexpr int siteOpenRead = 236;
constexpr int siteTooLarge = 237;
constexpr int siteRead = 238;
constexpr int siteNoName = 246;

// The directory entry of `dir` that `name` means: the exact name when it
// exists, otherwise the first (by name) whose code-page form differs from it
// only in letter case.
std::optional<fs::path> findEntry(const fs::path& dir, const std::string& name, std::string_view path) {
  struct stat st {};
  const fs::path exact = dir / name;
  // lstat does not follow links, so a link with a missing target still counts as a taken name.
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  // Only "no such entry" leads on to the search by letter case; any other error, such as a name
  // too long for the host, is raised here.
  if (errno != ENOENT) raiseErrno(errno, FileOperation::resolve, siteSearch, fs::path(std::string(path)));
  std::error_code ec;
  std::optional<std::string> best;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // The scan order of a folder is arbitrary, so the smallest name in byte order wins: for
    // "WORK.INP", "Work.inp" is taken before "work.inp", whichever comes first.
    const std::string candidate = it->path().filename().string();
    // The program knows a host name by its code-page form, as it shows it.
    if (sameIgnoringCase(utf8ToCp437(candidate), name) && (!best || candidate < *best)) best = candidate;
  }
  // Checked before `best` is used: a scan that broke off may have missed the right entry.
  if (ec) raiseErrno(ec.value(), FileOperation::list, siteSearch, dir);
  if (!best) return std::nullopt;
  return dir / *best;
}

// stat follows links, so a link to a folder counts as a folder; any failure counts as "no".
bool isDirectory(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileSystem::FileSystem(const fs::path& root, const fs::path& start) {
  std::error_code ec;
  // Links are resolved in both root and start, because the test below compares the two paths only
  // as text.
  root_ = fs::weakly_canonical(fs::absolute(root), ec);
  if (ec) root_ = fs::absolute(root).lexically_normal();
  fs::path s = fs::weakly_canonical(fs::absolute(start), ec);
  if (ec) s = fs::absolute(start).lexically_normal();
  // A start outside the root cannot be named as a drive C: path; begin at the root.
  const fs::path rel = s.lexically_relative(root_);
  // With root /srv/a, a start of /srv/b gives "../b" and is outside; the root itself gives "." and
  // is inside.
  const bool inside = !rel.empty() && *rel.begin() != "..";
  current_ = inside && isDirectory(s) ? s : root_;
}

std::vector<std::string> FileSystem::currentComponents() const {
  std::vector<std::string> parts;
  // At the root the relative path is ".", which is skipped, so the root has no components.
  for (const fs::path& p : current_.lexically_relative(root_))
    if (p != ".") parts.push_back(p.string());
  return parts;
}

std::vector<std::string> FileSystem::components(std::string_view path) const {
  return oldPathComponents(path, currentComponents());
}

fs::path FileSystem::resolveDirectory(const std::vector<std::string>& parts, std::size_t count,
                                      std::string_view path) const {
  // A count of 0 gives the root itself. Callers that treat the last component separately pass one
  // less than the size.
  fs::path dir = root_;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<fs::path> entry = findEntry(dir, parts[i], path);
    if (!entry || !isDirectory(*entry))
      throw RuntimeError(core::errc::pathNotFound, siteMissingDirectory, std::string(path));
    dir = *entry;
  }
  return dir;
}

std::string FileSystem::currentDirectory() const { return oldDirectoryText(currentComponents()); }

void FileSystem::changeDirectory(std::string_view directory) {
  const std::vector<std::string> parts = components(directory);
  const fs::path dir = resolveDirectory(parts, parts.size(), directory);
  if (!isDirectory(dir)) throw RuntimeError(core::errc::pathNotFound, siteChangeDirectory, std::string(directory));
  // Assigned last, so a directory that fails to resolve leaves the current one unchanged.
  current_ = dir;
}

fs::path FileSystem::hostPath(std::string_view path) const {
  const std::vector<std::string> parts = components(path);
  // The root has no last component; without this return, size() - 1 below would wrap around.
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
    // The sizes include the four characters of ".INP": 5 means a base of one character, 12 a base
    // of eight.
    if (name.size() < 5 || name.size() > 12 || !sameIgnoringCase(name.substr(name.size() - 4), ".INP")) continue;
    const std::string base = name.substr(0, name.size() - 4);
    // Only names the listing can show and the program can type back: printable
    // ASCII without blanks, and no second point.
    const bool showable = std::all_of(base.begin(), base.end(), [](char c) { return c > ' ' && c < 0x7F && c != '.'; });
    // A folder may be called X.INP too, but it is no design file.
    if (!showable || isDirectory(it->path())) continue;
    std::string entry = upperCase(base);
    // "dipole.inp" becomes "DIPOLE  .INP". The padding also sorts a shorter name before a longer
    // one that begins with it, since a blank precedes every character allowed here.
    entry.resize(8, ' ');
    names.insert(entry + ".INP");
  }
  if (ec) raiseErrno(ec.value(), FileOperation::list, siteList, dir);
  return std::vector<std::string>(names.begin(), names.end());
}

std::string FileSystem::readFile(std::string_view path, std::size_t limitBytes) const {
  // Outside the try block: path errors already carry the program's codes, and only the host's read
  // errors need translating.
  const fs::path file = hostPath(path);
  try {
    return readWholeFile(file, limitBytes);
  } catch (const HostFileError& e) {
    switch (e.step()) {
      case HostStep::open: raiseErrno(e.errnoValue(), FileOperation::read, siteOpenRead, file);
      case HostStep::isDirectory:
      case HostStep::notRegular:
        throw RuntimeError(core::errc::pathFileAccess, siteOpenRead, file.string() + ": not a regular file");
      case HostStep::tooLarge:
        throw RuntimeError(core::errc::deviceIoError, siteTooLarge, file.string() + ": too large");
      default: raiseErrno(e.errnoValue(), FileOperation::read, siteRead, file);
    }
  }
}

void FileSystem::writeFileAtomically(std::string_view path, std::string_view bytes) {
  const std::vector<std::string> parts = components(path);
  if (parts.empty()) throw RuntimeError(core::errc::badFileName, siteNoName, std::string(path));
  const fs::path dir = resolveDirectory(parts, parts.size() - 1, path);
  // An existing file keeps its host spelling: saving "WORK.INP" over "work.inp" replaces
  // "work.inp" and adds no second file.
  const std::optional<fs::path> existing = findEntry(dir, parts.back(), path);
  replaceFileAtomically(dir, existing ? *existing : dir / parts.back(), bytes);
}

bool FileSystem::createFileAtomically(std::string_view path, std::string_view bytes) {
  const std::vector<std::string> parts = components(path);
  if (parts.empty()) throw RuntimeError(core::errc::badFileName, siteNoName, std::string(path));
  const fs::path dir = resolveDirectory(parts, parts.size() - 1, path);
  // Any spelling of the name counts: the listing would show both as one.
  if (findEntry(dir, parts.back(), path)) return false;
  // The qualifier is needed: inside the class the plain name finds this member and hides the
  // namespace function.
  return platform::createFileAtomically(dir, dir / parts.back(), bytes);
}

}  // namespace lobecad::platform
