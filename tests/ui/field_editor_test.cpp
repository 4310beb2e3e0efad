/*
 * Runs the field editor GK6 over scripted keys and checks what it returns and what it leaves on
 * the screen. A test queues its keys first, then calls edit(), which places the cursor, runs GK6
 * and keeps the whole result in last. Screen, keyboard and beep count are shared by the edits of
 * one test, so beeps add up over them. A script without an ending key makes GK6 throw
 * KeyScriptExhausted, which lets a test look at a field in the middle of an edit.
 */
#include "ui/field_editor.h"

#include "ui/char_sets.h"
#include "ui_fixture.h"

namespace lobecad::ui::test {
namespace {

namespace keys = platform::keys;

class FieldEditor : public UiTest {
 protected:
  const CharSets sets = buildCharSets();
  // edit() returns just the text, so the way the field ended and the cursor position are read from
  // here. An edit that throws leaves the former result in place.
  FieldResult last;

  // Opens a field right of (row, col) with the previous value and runs it over the scripted keys.
  std::string edit(int maxLength, const std::string& allowed, const std::string& previous, int places, int row = 5,
                   int col = 20) {
    screen.locate(row, col);
    last = GK6(io, maxLength, allowed, previous, places, colors);
    return last.text;
  }
  void up() { hp.keyboard.pressExtended(keys::up); }
};

TEST_F(FieldEditor, PreviousValueIsShownReversedAndNavigationKeysReturnTheirCode) {
  up();
  // A navigation key comes back as the one character with its scan code: up is 72, which is "H".
  EXPECT_EQ(edit(9, sets.numericChars, "14.15", 3), "H");
  EXPECT_EQ(last.end, FieldEnd::navigation);
  EXPECT_EQ(last.row, 5);
  EXPECT_EQ(last.col, 20);
  // Three places turn 14.15 into 14.150, set right in the field with one blank after it: two
  // blanks, six characters, one blank make nine.
  EXPECT_EQ(text(5, 21, 9), "  14.150 ");
  EXPECT_TRUE(attrs(5, 21, 9, reversed));
  EXPECT_EQ(screen.foreground(), fg);
  EXPECT_EQ(screen.background(), bg);
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorCol(), 21);
  EXPECT_EQ(screen.cursorShapeStart(), 6);
  EXPECT_EQ(screen.cursorShapeStop(), 6);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(FieldEditor, APasteLongerThanTheHeaderFieldBeepsOnceAndKeepsWhatFits) {
  std::string pasted;
  for (int i = 0; i < 80; ++i) pasted += static_cast<char>('a' + i % 26);
  // The paste is 80 letters for a field of 60. The 20 that do not fit give one beep together,
  // whereas typed keys that are refused beep one by one. The Enter queued after the paste still
  // ends the field.
  hp.keyboard.paste(pasted);
  hp.keyboard.type("\r");
  std::string upper = pasted.substr(0, 60);
  for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
  EXPECT_EQ(edit(60, sets.textChars, "", 0, 5, 15), upper);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(FieldEditor, AltKeysBeepAndLeaveTheTypedText) {
  // Alt-A, Alt-Enter, Alt-Escape and Alt-Up as the terminal reads them.
  hp.keyboard.type("1");
  // Codes 28 and 1 must not pass for Enter and Escape: each of the four keys costs a beep and the
  // edit goes on. The typed digits replace the previous value, so the result is "12".
  for (int alt : {30, 28, 1, 152}) hp.keyboard.pressExtended(alt);
  hp.keyboard.type("2\r");
  EXPECT_EQ(edit(9, sets.numericChars, "14.15", 3), "12");
  EXPECT_EQ(beeps(), 4);
}

TEST_F(FieldEditor, EveryNavigationKeyReturnsItsScanCode) {
  for (int scan : {keys::del, keys::up, keys::down, keys::left, keys::right, keys::home, keys::pageUp, keys::pageDown,
                   keys::end}) {
    // The previous value has to be a number other than zero here, since a field that opens empty
    // refuses these keys.
    hp.keyboard.pressExtended(scan);
    const std::string code = edit(10, sets.numericChars, "2.5", 4);
    EXPECT_EQ(code, std::string(1, static_cast<char>(scan)));
    EXPECT_TRUE(isNavigationCode(code));
  }
  // A code is exactly one character, so "HH" fails although it starts with the code of the up key.
  for (const char* other : {"", "HH", "A", "\r", "\x1b", "1"}) EXPECT_FALSE(isNavigationCode(other)) << other;
}

TEST_F(FieldEditor, EnterShowsTheNumberInThePictureOrReturnsCarriageReturn) {
  struct Case {
    std::string typed;
    std::string previous;
    std::string result;
    std::string shown;
  };
  // Enter alone does not keep the previous value: it blanks the field and returns a carriage
  // return, and a typed 0 counts the same. "1.2.3" comes back as typed, while the picture shows
  // the number read up to the second point, 1.200.
  const Case cases[] = {
      {"21\r", "14.15", "21", "  21.000 "},
      {"\r", "14.15", "\r", "         "},
      {"0\r", "14.15", "\r", "         "},
      {"1.2.3\r", "", "1.2.3", "   1.200 "},
  };
  for (const auto& c : cases) {
    hp.keyboard.type(c.typed);
    EXPECT_EQ(edit(9, sets.numericChars, c.previous, 3), c.result) << c.typed;
    EXPECT_EQ(text(5, 21, 9), c.shown) << c.typed;
    EXPECT_TRUE(attrs(5, 21, 9, normal)) << c.typed;
    EXPECT_FALSE(screen.cursorVisible());
    EXPECT_EQ(screen.foreground(), fg);
  }
  EXPECT_EQ(beeps(), 0);
}

TEST_F(FieldEditor, FieldThatOpenedEmptyBeepsAtNavigationKeys) {
  // All three values open a blank field. In each round the up key beeps and Escape ends the edit,
  // which makes three beeps in all.
  for (const char* previous : {"0", "", "-"}) {
    up();
    hp.keyboard.type("\x1b");
    EXPECT_EQ(edit(9, sets.numericChars, previous, 3), "\x1b");
    EXPECT_EQ(text(5, 21, 9), std::string(9, ' '));
    EXPECT_TRUE(attrs(5, 21, 9, reversed));
  }
  EXPECT_EQ(beeps(), 3);
}

TEST_F(FieldEditor, ShortNumericFieldIsEditedInPlaceAndRunsPastItsEnd) {
  screen.locate(5, 21);
  // The old characters under the field show that opening it clears both columns: after "1" the
  // second X is gone.
  screen.print("XX");
  hp.keyboard.type("1");
  EXPECT_THROW(edit(2, sets.numericChars, "7", 0), platform::KeyScriptExhausted);
  EXPECT_EQ(text(5, 21, 2), "1 ");
  EXPECT_TRUE(attrs(5, 21, 2, normal));

  hp.keyboard.type("123\r");
  // The third digit finds the field full and is refused with a beep.
  EXPECT_EQ(edit(2, sets.numericChars, "", 0), "12");
  EXPECT_EQ(beeps(), 1);

  hp.keyboard.type("5\r");
  EXPECT_EQ(edit(2, sets.numericChars, "", 0), "5");
  // The picture shown on Enter is wider than this field of two: the 5 lands in column 27 and its
  // point in column 28.
  EXPECT_EQ(text(5, 21, 8), "      5.");
}

TEST_F(FieldEditor, TextFieldOpensBlankAndUpperCasesOnEnter) {
  hp.keyboard.type("ab");
  // A text field does not show its previous value, unlike a numeric one. Letters stay as typed
  // until Enter, which changes both the screen and the result to upper case.
  EXPECT_THROW(edit(60, sets.textChars, "OLD HEADER", 0, 3, 16), platform::KeyScriptExhausted);
  EXPECT_EQ(text(3, 17, 60), "ab" + std::string(58, ' '));
  EXPECT_TRUE(attrs(3, 17, 60, reversed));

  hp.keyboard.type("abc\r");
  EXPECT_EQ(edit(60, sets.textChars, "OLD HEADER", 0, 3, 16), "ABC");
  EXPECT_EQ(text(3, 17, 60), "ABC" + std::string(57, ' '));
  EXPECT_TRUE(attrs(3, 17, 60, normal));

  hp.keyboard.type("\r");
  // Enter in an empty text field returns empty text, where a numeric field returns a carriage
  // return.
  EXPECT_EQ(edit(8, sets.fileNameChars, "TEST", 0), "");
  EXPECT_EQ(text(5, 21, 8), std::string(8, ' '));
  EXPECT_EQ(beeps(), 0);
}

TEST_F(FieldEditor, BackspaceDropsTheLastCharacterOrBeeps) {
  // The first backspace finds nothing to drop and beeps. The second removes the 2, and the cursor
  // steps back to column 22, right after the 1.
  hp.keyboard.type("\b12\b");
  EXPECT_THROW(edit(9, sets.numericChars, "", 3), platform::KeyScriptExhausted);
  EXPECT_EQ(text(5, 21, 3), "1  ");
  EXPECT_EQ(screen.cursorCol(), 22);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(FieldEditor, RefusedKeysBeepAndChangeNothing) {
  // A letter in a numeric field, an extended key, a character past the end.
  hp.keyboard.type("a");
  hp.keyboard.pressExtended(keys::left);
  hp.keyboard.type("123456\r");
  // One beep each for the letter, the left key and the 6. The left key is refused because the
  // field opened empty.
  EXPECT_EQ(edit(5, sets.numericChars, "", 0), "12345");
  EXPECT_EQ(beeps(), 3);
}

// A maximum length of 0 asks for a single key and needs no Enter. In "xn" the x is refused with a
// beep and the n is taken and returned in upper case.
TEST_F(FieldEditor, SingleKeyAnswers) {
  struct Case {
    std::string typed;
    std::string result;
    FieldEnd end;
    int beeps;
  };
  const Case cases[] = {
      {"y", "Y", FieldEnd::enter, 0},        {"N", "N", FieldEnd::enter, 0},   {"xn", "N", FieldEnd::enter, 1},
      {"\x1b", "\x1b", FieldEnd::escape, 0}, {"\r", "\r", FieldEnd::enter, 0}, {"\x1a", "\x1a", FieldEnd::ctrlZ, 0},
  };
  for (const auto& c : cases) {
    // A new platform for each case starts the beep count at zero and the screen blank.
    headless::HeadlessPlatform p{dir.path()};
    p.keyboard.type(c.typed);
    p.screen.locate(7, 40);
    // The cursor is switched on first, so that finding it hidden afterwards shows GK6 did it.
    p.screen.setCursorVisible(true);
    const FieldResult answer = GK6(p.io(), 0, sets.yesNoChars, "old", 0, colors);
    EXPECT_EQ(answer.text, c.result) << c.typed;
    EXPECT_EQ(answer.end, c.end) << c.typed;
    EXPECT_EQ(p.sound.beepCount(), c.beeps) << c.typed;
    EXPECT_FALSE(p.screen.cursorVisible());
    EXPECT_EQ(p.screen.rowText(7), std::string(80, ' ')) << "nothing is echoed";
    EXPECT_EQ(answer.col, 40);
  }
}

// The sets are compared as whole strings, so a changed order fails too. File names allow neither
// the blank nor the wildcards * and ?, which text does.
TEST_F(FieldEditor, CharacterSetsInTheProgramsOrder) {
  const CharSets s = buildCharSets();
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  EXPECT_EQ(s.letterChars, letters);
  EXPECT_EQ(s.numericChars, "0123456789.-");
  EXPECT_EQ(s.textChars, "0123456789.-" + letters + " !@#$%^&*()_={}[]:;~`<>,.'?/\\|\"");
  EXPECT_EQ(s.fileNameChars, "0123456789.-" + letters + "(){}@#$%^&!_/~:\\");
  EXPECT_EQ(s.yesNoChars, "YNyn");
}

}  // namespace
}  // namespace lobecad::ui::test
