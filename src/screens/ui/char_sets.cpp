/*
 * Builds the sets of keys for each kind of field, the wider ones by appending to the narrower.
 */
#include "ui/char_sets.h"

namespace lobecad::ui {

CharSets buildCharSets() {
  CharSets sets;
  sets.letterChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // GK6 treats a field as numeric only when its set equals numericCharSet exactly.
  sets.numericChars = numericCharSet;
  sets.textChars = sets.numericChars + sets.letterChars + " !@#$%^&*()_={}[]:;~`<>,.'?/\\|" + '"';
  sets.fileNameChars = sets.numericChars + sets.letterChars + "(){}@#$%^&!_/~:\\";
  sets.directoryChars = sets.fileNameChars + "?";
  for (int c = 0x80; c < 0xFF; ++c) sets.directoryChars += static_cast<char>(c);
  sets.yesNoChars = "YNyn";
  return sets;
}

}  // namespace lobecad::ui
