#pragma once
// The program's own paths: drive C: and a tail with "\" for "/"
// ("C:\WORK\TEST.INP"), as components below drive C:'s root. Pure text rules;
// the file system resolves the components against the host's folders.
#include <string>
#include <string_view>
#include <vector>

namespace lobecad::platform {

// The components below the root that a path names; one without a leading "\"
// goes on from the current directory's components. ".." at the root stays at
// the root. Another drive letter is error 71 (disk not ready); a drive that is
// no letter, or a component the host cannot hold (a "/", a NUL, over 255
// bytes), error 64.
std::vector<std::string> oldPathComponents(std::string_view path, const std::vector<std::string>& current);

// "C:\WORK" for the components {"work"}, "C:\" for none; the names as code
// page text, upper-cased.
std::string oldDirectoryText(const std::vector<std::string>& components);

// Letter case as the program compares names: ASCII letters only.
std::string upperCase(std::string text);
bool sameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace lobecad::platform
