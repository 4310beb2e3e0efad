#pragma once
// The recorded nec2c figures of tests/engine/fixtures/nec*/: one NAME.txt a
// design beside its deck, a line a fact, its first word saying which.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// Every NAME.txt of the folder as a Case (with `name`, `elementCount` and
// `geometry`), in the order of the names. "element HALF RADIUS POSITION"
// lines add an element; any other line goes to `read` with its first word and
// the rest of the line.
template <class Case>
std::vector<Case> readRecordedNec(const std::filesystem::path& folder,
                                  const std::function<void(Case&, const std::string&, std::istringstream&)>& read) {
  std::vector<Case> cases;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    Case c;
    c.name = entry.path().stem().string();
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string word;
      fields >> word;
      if (word == "element") {
        ++c.elementCount;
        fields >> c.geometry.halfLength[c.elementCount] >> c.geometry.radius[c.elementCount] >>
            c.geometry.position[c.elementCount];
      } else {
        read(c, word, fields);
      }
    }
    cases.push_back(c);
  }
  std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
  return cases;
}

}  // namespace testsupport
