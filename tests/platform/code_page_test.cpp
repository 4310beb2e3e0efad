/*
 * Checks the conversions between code page 437 and Unicode: single codes to code points, byte
 * strings to UTF-8, and UTF-8 host names back to bytes.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace lobecad::platform {
namespace {

TEST(CodePage, CharactersShowAsTheConsoleShowedThem) {
  struct Case {
    unsigned char code;
    char32_t unicode;
  };
  // Codes that are control characters in ASCII, such as 0x1A and 0x7F, map to the glyphs drawn for
  // them, and 0 to a blank.
  const Case cases[] = {{0x00, U' '},      {0x01, U'\u263A'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'},
                        {'A', U'A'},       {'~', U'~'},       {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
                        {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xDA, U'\u250C'}, {0xD9, U'\u2518'},
                        {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xEA, U'\u03A9'}, {0xFF, U'\u00A0'}};
  for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.unicode) << int(c.code);
}

TEST(CodePage, TextConvertsToUtf8) {
  // The literal is split because A is a hex digit and would otherwise be read as part of the \xB3
  // escape.
  EXPECT_EQ(cp437ToUtf8("\xB3"
                        "A\xEA"),
            "\u2502A\u03A9");
  // The explicit length keeps the leading zero byte, where a C string would end.
  EXPECT_EQ(cp437ToUtf8(std::string_view("\0x", 2)), " x");
}

TEST(CodePage, HostNamesConvertFromUtf8WithAStandIn) {
  struct Case {
    std::string utf8;
    std::string cp437;
  };
  // A valid character without a code gives one question mark however many bytes it takes;
  // malformed input gives one per byte.
  const Case cases[] = {{"yagi", "yagi"},
                        {"\u00fcn\u00ef", "\x81n\x8B"},          // ü n ï
                        {"\u00c7\u03a9\u2502", "\x80\xEA\xB3"},  // Ç Ω │
                        {"\u65e5\u672c", "??"},                  // no code in the code page
                        {"a\U0001F600b", "a?b"},                 // outside the BMP
                        {"\xFF\xC3", "??"},                      // not UTF-8
                        {"\xC0\xAF", "??"},                      // an overlong "/"
                        {"\xED\xA0\x80", "???"}};                // a lone surrogate
  for (const Case& c : cases) EXPECT_EQ(utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace lobecad::platform
