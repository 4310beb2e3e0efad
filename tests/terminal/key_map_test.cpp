#include "terminal/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lobecad::terminal {
namespace {

using platform::Key;
namespace keys = platform::keys;

TEST(KeyMap, CharactersBecomeTheOldConsoleCodes) {
  struct Case {
    char32_t in;
    std::optional<Key> out;
  };
  const Case cases[] = {
      {U'\r', Key::plain(keys::enter)},
      {U'\n', Key::plain(keys::enter)},
      {127, Key::plain(keys::backspace)},
      {8, Key::plain(keys::backspace)},
      {0x1a, Key::plain(keys::ctrlZ)},
      {0x1b, Key::plain(keys::escape)},
      {3, Key::plain(3)},  // Ctrl-C is a key like any other
      {U'a', Key::plain('a')},
      {U'Y', Key::plain('Y')},
      {U'.', Key::plain('.')},
      {U'\u00e9', Key::plain(0x82)},  // back to code page 437
      {U'\u20ac', Key::ext(255)},     // no such character in the code page: a key with no code
  };
  for (const Case& c : cases) EXPECT_EQ(keyFromChar(c.in), c.out) << "U+" << std::hex << static_cast<int>(c.in);
}

TEST(KeyMap, FunctionKeysOfTheTerminalLibrary) {
  // The terminal library's key codes are fixed numbers (octal in its header).
  struct Case {
    const char* name;
    int code;
    std::optional<Key> out;
  };
  const Case cases[] = {
      {"KEY_DOWN", 0402, Key::ext(keys::down)},
      {"KEY_UP", 0403, Key::ext(keys::up)},
      {"KEY_LEFT", 0404, Key::ext(keys::left)},
      {"KEY_RIGHT", 0405, Key::ext(keys::right)},
      {"KEY_HOME", 0406, Key::ext(keys::home)},
      {"KEY_BACKSPACE", 0407, Key::plain(keys::backspace)},
      {"KEY_DC", 0512, Key::ext(keys::del)},
      {"KEY_NPAGE", 0522, Key::ext(keys::pageDown)},
      {"KEY_PPAGE", 0523, Key::ext(keys::pageUp)},
      {"KEY_ENTER", 0527, Key::plain(keys::enter)},
      {"KEY_END", 0550, Key::ext(keys::end)},
      {"KEY_A1", 0534, Key::ext(keys::home)},
      {"KEY_C3", 0540, Key::ext(keys::pageDown)},
      {"KEY_F(1)", 0411, Key::ext(59)},
      {"KEY_F(10)", 0422, Key::ext(68)},
      {"KEY_F(12)", 0424, Key::ext(134)},
      // F13 and on are F1 to F12 with modifiers: Shift-F3, Ctrl-F5, Alt-F4.
      {"KEY_F(15)", 0427, Key::ext(86)},
      {"KEY_F(29)", 0445, Key::ext(98)},
      {"KEY_F(52)", 0474, Key::ext(107)},
      {"KEY_F(60)", 0504, Key::ext(140)},
      // Keys with no use here are still keys: a screen beeps at them.
      {"KEY_F(61)", 0505, Key::ext(255)},
      {"KEY_PRINT", 0532, Key::ext(255)},
      {"an extended name of the terminal", 01000, Key::ext(255)},
      // What is no key gives nothing.
      {"KEY_MOUSE", 0631, std::nullopt},
      {"KEY_RESIZE", 0632, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(keyFromFunctionCode(c.code), c.out) << c.name;
}

TEST(KeyMap, ModifiedKeysAreTheirPlainKeys) {
  struct Case {
    const char* name;
    Key out;
  };
  const Case cases[] = {
      {"kUP", Key::ext(keys::up)},      {"kDN", Key::ext(keys::down)},
      {"kLFT", Key::ext(keys::left)},   {"kRIT", Key::ext(keys::right)},
      {"kHOM", Key::ext(keys::home)},   {"kEND", Key::ext(keys::end)},
      {"kPRV", Key::ext(keys::pageUp)}, {"kNXT", Key::ext(keys::pageDown)},
      {"kDC", Key::ext(keys::del)},     {"kIC", Key::ext(82)},
  };
  for (const Case& c : cases) EXPECT_EQ(keyFromModifiedKeyName(c.name), c.out) << c.name;
  // Every name the keyboard looks up is known here.
  for (const char* name : modifiedKeyNames) EXPECT_TRUE(keyFromModifiedKeyName(name).has_value()) << name;
  EXPECT_EQ(keyFromModifiedKeyName("kF5"), std::nullopt);
}

TEST(KeyMap, EscapeSequencesTheTerminalLibraryDidNotKnow) {
  struct Case {
    std::u32string in;
    std::optional<Key> out;
  };
  const Case cases[] = {
      {U"\x1b[A", Key::ext(keys::up)},
      {U"\x1bOB", Key::ext(keys::down)},
      {U"\x1b[1;5C", Key::ext(keys::right)},  // with Ctrl held
      {U"\x1b[1;2D", Key::ext(keys::left)},
      {U"\x1b[H", Key::ext(keys::home)},
      {U"\x1bOF", Key::ext(keys::end)},
      {U"\x1b[1~", Key::ext(keys::home)},
      {U"\x1b[3~", Key::ext(keys::del)},
      {U"\x1b[3;5~", Key::ext(keys::del)},
      {U"\x1b[4~", Key::ext(keys::end)},
      {U"\x1b[5~", Key::ext(keys::pageUp)},
      {U"\x1b[6~", Key::ext(keys::pageDown)},
      {U"\x1bOM", Key::plain(keys::enter)},
      // The keypad in application mode (tmux sends these): its characters, as on the old keypad.
      {U"\x1bOp", Key::plain('0')},
      {U"\x1bOy", Key::plain('9')},
      {U"\x1bOn", Key::plain('.')},
      {U"\x1bOm", Key::plain('-')},
      {U"\x1bOk", Key::plain('+')},
      {U"\x1bOj", Key::plain('*')},
      {U"\x1bOo", Key::plain('/')},
      // Function keys, also with modifiers, by their old codes.
      {U"\x1bOP", Key::ext(59)},
      {U"\x1b[15~", Key::ext(63)},
      {U"\x1b[24~", Key::ext(134)},
      {U"\x1b[1;2R", Key::ext(86)},   // Shift-F3
      {U"\x1b[15;5~", Key::ext(98)},  // Ctrl-F5
      {U"\x1b[1;3S", Key::ext(107)},  // Alt-F4
      {U"\x1b[2~", Key::ext(82)},
      {U"\x1b[Z", Key::ext(15)},
      // A key with no name here is a key all the same.
      {U"\x1b[29~", Key::ext(255)},
      {U"\x1bOx", Key::plain('8')},
      {U"\x1bOz", Key::ext(255)},
      // Replies of the terminal and what ends like no key.
      {U"\x1b[m", std::nullopt},
      {U"\x1b[?62;4c", std::nullopt},
      {U"\x1b[6;16;8t", std::nullopt},
      {U"\x1b[8;25;80t", std::nullopt},
      {U"\x1b[?1;2c", std::nullopt},
      {U"\x1b[>0;95;0c", std::nullopt},
      {U"\x1b[~", std::nullopt},
      // Numbers too long for any key: 2^32 + 3 must not wrap round to Del.
      {U"\x1b[4294967299~", Key::ext(255)},
      {U"\x1b[000000000000000000003~", Key::ext(keys::del)},
      {U"\x1b[99999999999999999999999;5~", Key::ext(255)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeSequenceLength(c.in), c.in.size()) << c.in.size();
    EXPECT_EQ(keyFromEscapeSequence(c.in), c.out) << c.in.size();
  }
}

TEST(KeyMap, EscapeSequenceLengthWaitsForTheFinalByte) {
  EXPECT_EQ(escapeSequenceLength(U"\x1b["), 0u);
  EXPECT_EQ(escapeSequenceLength(U"\x1b[1;5"), 0u);
  EXPECT_EQ(escapeSequenceLength(U"\x1bO"), 0u);
  // A sequence followed by more keys ends at its final byte.
  EXPECT_EQ(escapeSequenceLength(U"\x1b[Axyz"), 3u);
  // A control character cuts a sequence short before it.
  EXPECT_EQ(escapeSequenceLength(U"\x1b[1\x1b[A"), 3u);
}

TEST(KeyMap, BurstsCutShortInASequenceOrAReply) {
  for (const char32_t* cut : {U"\x1b[", U"\x1b[?62;", U"\x1b_Gi=7031;O", U"\x1b_Gi=7031;OK\x1b", U"\x1bP1$r",
                              U"\x1b_Gi=7031;OK\x1b\\\x1b[6;16"})
    EXPECT_TRUE(escapeBurstIncomplete(cut)) << std::u32string(cut).size();
  for (const char32_t* whole : {U"\x1b", U"\x1bQ", U"\x1b[A", U"\x1b_Gi=7031;OK\x1b\\", U"\x1b[?62;c\x1b", U"\x1bOA"})
    EXPECT_FALSE(escapeBurstIncomplete(whole)) << std::u32string(whole).size();
}

TEST(KeyMap, EscapeBursts) {
  using Keys = std::vector<Key>;
  const Key esc = Key::plain(keys::escape);
  struct Case {
    std::u32string in;
    Keys out;
  };
  const Case cases[] = {
      {U"\x1b", {esc}},
      // Alt with a key comes as Escape and the key at once: one extended key.
      {U"\x1bq", {Key::ext(16)}},
      {U"\x1bQ", {Key::ext(16)}},
      {U"\x1b"
       U"a7",
       {Key::ext(30), Key::plain('7')}},
      {U"\x1b"
       U"1",
       {Key::ext(120)}},
      {U"\x1b"
       U"0",
       {Key::ext(129)}},
      {U"\x1b\r", {Key::ext(28)}},
      {U"\x1b\x7f", {Key::ext(14)}},
      {U"\x1b\x1b", {Key::ext(1)}},
      {U"\x1b.", {Key::ext(255)}},
      {U"\x1b\u00e9", {Key::ext(255)}},
      {U"\x1b[", {Key::ext(255)}},       // Alt-[ with nothing after it
      {U"\x1bO", {Key::ext(24)}},        // Alt-O
      {U"\x1b\x1b[B", {Key::ext(160)}},  // Alt-Down
      {U"\x1b[1;5A", {Key::ext(keys::up)}},
      {U"\x1b[5~7\r", {Key::ext(keys::pageUp), Key::plain('7'), Key::plain(keys::enter)}},
      {U"\x1b[24~Y", {Key::ext(134), Key::plain('Y')}},
      {U"\x1b[?62;4c", {}},  // a late answer of the terminal
      {U"\x1b\x1b[?62;4c", {esc}},
      {U"\x1b[?62;4c\x1b", {esc}},
      {U"\x1b[1;", {}},
      // A kitty graphics answer, alone or between keys, and a device control string.
      {U"\x1b_Gi=7031;OK\x1b\\", {}},
      {U"\x1b_Gi=7031;OK\x1b\\\x1b[?62;cY", {Key::plain('Y')}},
      {U"\x1bP1$r0m\x1b\\N", {Key::plain('N')}},
      // Without its end it is no reply: Alt-P and the key typed after it.
      {U"\x1bPY", {Key::ext(25), Key::plain('Y')}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysFromEscapeBurst(c.in), c.out) << c.in.size();
}

TEST(KeyMap, AKeyDecodedRightAfterAnEscapeWasTypedWithAlt) {
  using Keys = std::vector<Key>;
  const Key up = Key::ext(keys::up);
  EXPECT_EQ(keysFromEscapeBurst(U"\x1b", up), (Keys{Key::ext(152)}));
  EXPECT_EQ(keysFromEscapeBurst(U"\x1b", Key::ext(62)), (Keys{Key::ext(107)}));  // Alt-F4
  // After a complete burst the key is a key of its own.
  EXPECT_EQ(keysFromEscapeBurst(U"\x1b[A", up), (Keys{up, up}));
  EXPECT_EQ(keysFromEscapeBurst(U"\x1bq", up), (Keys{Key::ext(16), up}));
}

TEST(KeyMap, AltKeysAreNoKeyOfAnyScreen) {
  // No Alt key may read as a cursor key, Ctrl-Z, Enter or Escape.
  std::vector<std::optional<Key>> typed{std::nullopt};
  for (int c = 1; c < 128; ++c) typed.push_back(Key::plain(c));
  for (int scan = 0; scan < 256; ++scan) typed.push_back(Key::ext(scan));
  for (const auto& key : typed) {
    const Key alt = altKey(key);
    EXPECT_TRUE(alt.extended);
    EXPECT_TRUE(alt.code < keys::home || alt.code > keys::del) << alt.code;
    EXPECT_NE(alt.code, keys::ctrlZ);
  }
}

}  // namespace
}  // namespace lobecad::terminal
