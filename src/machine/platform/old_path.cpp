/*
 * Splits a drive C: path into a list of folder and file names and writes such a list back as text.
 * Both directions keep no state: the caller passes the current folder's components in and gets a
 * new list back. Names keep the case they were typed in; only the text form is upper-cased.
 */
#include "platform/old_path.h"

#include <algorithm>

#include "core/runtime_error.h"
#include "platform/code_page.h"

namespace lobecad::platform {

using core::RuntimeError;

namespace {

constexpr int siteDrive = 230;
constexpr int siteBadName = 231;
constexpr std::size_t maxNameBytes = 255;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// What the host can hold as one component: no "/" (the host's separator, so
// it would step into another folder), no NUL, not longer than a name may be.
void checkComponent(const std::string& name, std::string_view path) {
  if (name.size() > maxNameBytes || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
    throw RuntimeError(core::errc::badFileName, siteBadName, std::string(path));
}

}  // namespace

std::string upperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), upper);
  return text;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // The lengths are compared first because std::equal reads b for as many characters as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

std::vector<std::string> oldPathComponents(std::string_view path, const std::vector<std::string>& current) {
  std::string_view rest = path;
  std::vector<std::string> parts;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char drive = upper(rest[0]);
    if (drive < 'A' || drive > 'Z') throw RuntimeError(core::errc::badFileName, siteBadName, std::string(path));
    // The letter test comes first, so "1:X" is a bad name while "A:X" is a drive not ready.
    if (drive != 'C') throw RuntimeError(core::errc::diskNotReady, siteDrive, std::string(path));
    rest.remove_prefix(2);
  }
  // The drive prefix is already gone here, so "C:TEST" also goes on from the current folder.
  if (rest.empty() || rest.front() != '\\') parts = current;
  std::size_t pos = 0;
  // For "\A" the names are "" and "A"; pos then becomes 3, past the size of 2, and the loop ends.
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

std::string oldDirectoryText(const std::vector<std::string>& components) {
  std::string tail;
  for (const std::string& name : components) tail += "\\" + upperCase(utf8ToCp437(name));
  return "C:" + (tail.empty() ? std::string("\\") : tail);
}

}  // namespace lobecad::platform
