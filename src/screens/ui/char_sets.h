#pragma once
// The allowed-character sets that the field editor checks typed keys against.
#include <string>

namespace lobecad::ui {

struct CharSets {
  std::string letterChars;
  std::string numericChars;
  std::string textChars;
  std::string fileNameChars;
  // A directory as the title bar shows it: a name's code-page characters, and
  // "?" where the code page has none.
  std::string directoryChars;
  std::string yesNoChars;
};

// Built once at start-up in the program's order.
CharSets buildCharSets();

inline constexpr const char* numericCharSet = "0123456789.-";

}  // namespace lobecad::ui
