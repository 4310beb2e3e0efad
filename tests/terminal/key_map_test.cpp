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
      {U'\u20ac', std::nullopt},      // no such character in the code page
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
      {"KEY_MOUSE", 0631, std::nullopt},
      {"an unnamed code", 01000, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(keyFromFunctionCode(c.code), c.out) << c.name;
}

TEST(KeyMap, ModifiedKeysAreTheirPlainKeys) {
  struct Case {
    const char* name;
    Key out;
  };
  const Case cases[] = {
      {"kUP", Key::ext(keys::up)},       {"kDN", Key::ext(keys::down)},      {"kLFT", Key::ext(keys::left)},
      {"kRIT", Key::ext(keys::right)},   {"kHOM", Key::ext(keys::home)},     {"kEND", Key::ext(keys::end)},
      {"kPRV", Key::ext(keys::pageUp)},  {"kNXT", Key::ext(keys::pageDown)}, {"kDC", Key::ext(keys::del)},
      {"kIC", Key::ext(82)},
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
      {U"\x1b[m", std::nullopt},
      {U"\x1b[15~", std::nullopt},  // F5 in this form: not a key of the program
      {U"\x1b[?62;4c", std::nullopt},
      {U"\x1b[~", std::nullopt},
      // Numbers too long for any key: 2^32 + 3 must not wrap round to Del.
      {U"\x1b[4294967299~", std::nullopt},
      {U"\x1b[000000000000000000003~", Key::ext(keys::del)},
      {U"\x1b[99999999999999999999999;5~", std::nullopt},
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
  for (const char32_t* whole : {U"\x1b", U"\x1bQ", U"\x1b[A", U"\x1b_Gi=7031;OK\x1b\\", U"\x1b[?62;c\x1b",
                                U"\x1bOA"})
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
      {U"\x1bQ", {esc, Key::plain('Q')}},  // Escape, then a key typed at once
      {U"\x1b\x1b", {esc, esc}},
      {U"\x1b[1;5A", {Key::ext(keys::up)}},
      {U"\x1b[5~7\r", {Key::ext(keys::pageUp), Key::plain('7'), Key::plain(keys::enter)}},
      {U"\x1b[24~Y", {Key::plain('Y')}},  // an unknown sequence is dropped whole
      {U"\x1b[?62;4c", {}},              // a late answer of the terminal
      {U"\x1b[1;", {}},
      {U"\x1b\x1b[B", {esc, Key::ext(keys::down)}},
      // A kitty graphics answer, alone or between keys, and a device control string.
      {U"\x1b_Gi=7031;OK\x1b\\", {}},
      {U"\x1b_Gi=7031;OK\x1b\\\x1b[?62;cY", {Key::plain('Y')}},
      {U"\x1bP1$r0m\x1b\\N", {Key::plain('N')}},
      // Without its end it is no reply: Escape and the keys typed with it.
      {U"\x1bPY", {esc, Key::plain('P'), Key::plain('Y')}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysFromEscapeBurst(c.in), c.out) << c.in.size();
}

}  // namespace
}  // namespace lobecad::terminal
