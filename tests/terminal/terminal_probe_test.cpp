/*
 * Terminal replies are checked here in two ways: as fixed byte strings given straight to the
 * parser, and as bytes that travel through a pseudo-terminal. The string tests cover what a report
 * holds after parsing and merging, and which graphics protocol follows from it and from the user's
 * variable. For the live tests a thread plays the terminal: it collects the queries up to the
 * device attributes query, then writes its scripted pieces while the probe runs on the other end.
 * The test must join that thread before it looks at what was received.
 */
#include "terminal/terminal_probe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "terminal/graphics_protocol.h"
#include "terminal/kitty.h"

namespace lobecad::terminal {
namespace {

TEST(TerminalProbe, SixelOnlyWhenTheDeviceAttributesListIt) {
  EXPECT_TRUE(parseTerminalReplies("\x1b[?62;4;6;22c").sixel);
  EXPECT_TRUE(parseTerminalReplies("\x1b[?64;1;2;4c").sixel);
  EXPECT_FALSE(parseTerminalReplies("\x1b[?62;22c").sixel);
  // 4 as the terminal's class is not the sixel feature; 44 is not 4.
  EXPECT_FALSE(parseTerminalReplies("\x1b[?4;6c").sixel);
  EXPECT_FALSE(parseTerminalReplies("\x1b[?62;44c").sixel);
  EXPECT_FALSE(parseTerminalReplies("\x1b[?1;2c").sixel);
  // A reply that lists no sixel still counts as an answer, which keeps a plain terminal apart from
  // a silent one.
  EXPECT_TRUE(parseTerminalReplies("\x1b[?1;2c").answered);
  EXPECT_FALSE(parseTerminalReplies("").answered);
  // A secondary attributes reply is no answer to the primary query.
  EXPECT_FALSE(parseTerminalReplies("\x1b[>0;4;0c").answered);
}

TEST(TerminalProbe, CellSizeReplyBeforeTheAttributes) {
  // The stray x in front must be skipped. The size reply gives the height first, so 6;20;10 means
  // cells 20 high and 10 wide.
  TerminalReport r = parseTerminalReplies("x\x1b[6;20;10t\x1b[?65;4;1c");
  EXPECT_TRUE(r.answered);
  EXPECT_TRUE(r.sixel);
  EXPECT_EQ(r.cellWidth, 10);
  EXPECT_EQ(r.cellHeight, 20);
  TerminalReport none = parseTerminalReplies("\x1b[?65;4;1c");
  EXPECT_EQ(none.cellWidth, 0);
  EXPECT_EQ(none.cellHeight, 0);
}

// Built from kittyImageId because the parser accepts an answer only for that picture.
const std::string kittyOk = "\x1b_Gi=" + std::to_string(kittyImageId) + ";OK\x1b\\";

TEST(TerminalProbe, KittyOnlyWhenItsQueryIsAnsweredOk) {
  EXPECT_TRUE(parseTerminalReplies(kittyOk + "\x1b[?62;22c").kitty);
  EXPECT_TRUE(parseTerminalReplies(kittyOk).kitty);
  // An error, another picture's answer, or an answer cut short.
  EXPECT_FALSE(parseTerminalReplies("\x1b_Gi=" + std::to_string(kittyImageId) + ";ENOTSUPPORTED:no\x1b\\").kitty);
  EXPECT_FALSE(parseTerminalReplies("\x1b_Gi=31;OK\x1b\\").kitty);
  EXPECT_FALSE(parseTerminalReplies("\x1b_Gi=" + std::to_string(kittyImageId) + ";OK").kitty);
  // The attributes after it are still read.
  TerminalReport r = parseTerminalReplies(kittyOk + "\x1b[6;16;8t\x1b[?62;4c");
  EXPECT_TRUE(r.kitty && r.sixel && r.answered);
  EXPECT_EQ(r.cellWidth, 8);
}

TEST(TerminalProbe, CellSizesNoFontHasAreIgnored) {
  // In turn: no height, no width, a width one above the limit of 256, a height too long for an
  // integer, and a missing width. One bad number discards both, so a report never holds half a
  // size.
  for (const char* reply :
       {"\x1b[6;0;10t", "\x1b[6;20;0t", "\x1b[6;20;257t", "\x1b[6;99999999999999999999;10t", "\x1b[6;20t"}) {
    TerminalReport r = parseTerminalReplies(reply);
    // The + 1 leaves out the Escape, so that a failure message does not send a live control
    // sequence to the screen it is printed on.
    EXPECT_EQ(r.cellWidth, 0) << reply + 1;
    EXPECT_EQ(r.cellHeight, 0) << reply + 1;
  }
  // The limits themselves are accepted: 256 at the top and 1 at the bottom.
  EXPECT_EQ(parseTerminalReplies("\x1b[6;256;1t").cellHeight, 256);
}

TEST(TerminalProbe, LaterRepliesAddToTheReport) {
  TerminalReport r = parseTerminalReplies("\x1b[6;20;10t");
  mergeReport(r, parseTerminalReplies(kittyOk));
  // This reply has neither a kitty answer nor a cell size, and merging it must not clear those
  // already found. A size that does arrive later replaces the old one, as 8 x 16 replaces 10 x 20
  // below.
  mergeReport(r, parseTerminalReplies("\x1b[?62;c"));
  EXPECT_TRUE(r.kitty && r.answered);
  EXPECT_EQ(r.cellWidth, 10);
  mergeReport(r, parseTerminalReplies("\x1b[6;16;8t"));
  EXPECT_EQ(r.cellWidth, 8);
  EXPECT_EQ(r.cellHeight, 16);
}

TEST(GraphicsChoice, FromTheTerminalsRepliesAndTheVariable) {
  using P = GraphicsProtocol;
  struct Case {
    const char* name;
    std::string replies;
    // Null stands for a variable that is not set. Like an empty value, it forces nothing and is
    // not reported as unknown.
    const char* variable;
    P want;
  };
  const Case cases[] = {
      {"nothing answered", "", nullptr, P::braille},
      {"attributes without graphics", "\x1b[?62;22c", nullptr, P::braille},
      {"sixel with a cell size", "\x1b[6;20;10t\x1b[?62;4c", nullptr, P::sixel},
      {"sixel without a cell size", "\x1b[?62;4c", nullptr, P::braille},
      {"kitty", kittyOk + "\x1b[?62;c", nullptr, P::kitty},
      {"kitty without a cell size", kittyOk, nullptr, P::kitty},
      {"kitty before sixel", "\x1b[6;20;10t" + kittyOk + "\x1b[?62;4c", nullptr, P::kitty},
      {"forced braille", "\x1b[6;20;10t" + kittyOk + "\x1b[?62;4c", "braille", P::braille},
      {"forced sixel", kittyOk, "sixel", P::sixel},
      {"forced kitty, any case", "\x1b[?62;4c", "Kitty", P::kitty},
      {"empty value", kittyOk, "", P::kitty},
      {"unknown value", "\x1b[6;20;10t\x1b[?62;4c", "iterm", P::sixel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as true so that the check below also proves that forcedGraphics clears it for known,
    // empty and unset values.
    bool unknown = true;
    std::optional<P> forced = forcedGraphics(c.variable, unknown);
    EXPECT_EQ(unknown, c.variable != nullptr && std::string(c.variable) == "iterm");
    // A forced protocol skips the conditions on the replies: "forced sixel" wins with no cell size
    // and no sixel attribute, while unforced sixel without a cell size falls back to braille.
    EXPECT_EQ(chooseGraphics(parseTerminalReplies(c.replies), forced), c.want);
  }
}

TEST(GraphicsChoice, AnUnknownValueIsShownWithoutItsControlCharacters) {
  // The Escape becomes a question mark, so the rest of the clear-screen sequence prints as
  // harmless text.
  EXPECT_EQ(unknownGraphicsMessage("ite\x1b[2Jrm"),
            "lobecad: LOBECAD_GRAPHICS: \"ite?[2Jrm\" is not kitty, sixel or braille; the terminal decides");
}

TEST(GraphicsChoice, NoKittyQueryUnderAMultiplexer) {
  EXPECT_FALSE(underMultiplexer("xterm-kitty", nullptr, nullptr));
  // Empty values count as unset. Otherwise any one of the three arguments is enough to tell a
  // multiplexer.
  EXPECT_FALSE(underMultiplexer("xterm-256color", "", ""));
  EXPECT_TRUE(underMultiplexer("xterm-256color", "/tmp/tmux-0/default,1,0", nullptr));
  EXPECT_TRUE(underMultiplexer("screen-256color", nullptr, nullptr));
  EXPECT_TRUE(underMultiplexer("tmux-256color", nullptr, nullptr));
  EXPECT_TRUE(underMultiplexer("xterm", nullptr, "1234.pts-0.host"));
  EXPECT_FALSE(underMultiplexer(nullptr, nullptr, nullptr));
}

// A terminal on the other side of a pseudo-terminal: it reads what the probe
// sends and answers from a table, in as many pieces as the row says.
class FakeTerminal {
 public:
  FakeTerminal() { EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  ~FakeTerminal() {
    // The thread still uses master_, so it must end before the descriptors close; destroying a
    // joinable std::thread would also terminate the program.
    if (thread_.joinable()) thread_.join();
    close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }
  // Read this only after join(), since the thread writes the string without a lock.
  const std::string& received() const { return received_; }

  // answer(queries) gives the reply pieces once the device attributes query
  // has arrived.
  void start(std::function<std::vector<std::string>(const std::string&)> answer) {
    // The answer is captured by copy because the thread outlives this call.
    thread_ = std::thread([this, answer] {
      std::string in;
      // The queries may arrive over several reads, so they are gathered until the attributes query
      // is seen.
      while (in.find("\x1b[c") == std::string::npos) {
        pollfd p{master_, POLLIN, 0};
        // Five seconds without input ends the thread, so join() cannot hang when no query comes.
        // received_ then stays empty and the comparison in the test fails.
        if (poll(&p, 1, 5000) <= 0) return;
        char buf[256];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return;
        in.append(buf, static_cast<std::size_t>(n));
      }
      received_ = in;
      for (const std::string& piece : answer(in)) {
        EXPECT_EQ(write(master_, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        // The pause makes it likely that the probe reads each piece separately.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string received_;
  std::thread thread_;
};

TEST(TerminalProbe, FakeTerminalsAnswerTheStartUpQueries) {
  const std::string query = kittyQuery();
  auto speaksKitty = [&](const std::string& in) { return in.find(query) != std::string::npos; };
  struct Case {
    const char* name;
    bool askKitty;
    std::function<std::vector<std::string>(const std::string&)> answer;
    bool answered, sixel, kitty;
    int cellWidth;
  };
  const Case cases[] = {
      {"silent", true, [](const std::string&) { return std::vector<std::string>{}; }, false, false, false, 0},
      {"attributes only", true, [](const std::string&) { return std::vector<std::string>{"\x1b[?1;2c"}; }, true, false,
       false, 0},
      {"sixel and its cell size", true,
       [](const std::string&) {
         return std::vector<std::string>{"\x1b[6;20;10t", "\x1b[?64;4;22c"};
       },
       true, true, false, 10},
      {"kitty", true,
       [&](const std::string& in) {
         std::vector<std::string> out{"\x1b[6;16;8t"};
         if (speaksKitty(in)) out.push_back(kittyOk);
         out.push_back("\x1b[?62;c");
         return out;
       },
       true, false, true, 8},
      {"kitty, its answer in three pieces", true,
       [&](const std::string&) {
         // The first cut falls inside the kitty answer's prefix, and the attributes are split
         // between ?6 and 2;c, so the probe has to join its reads before parsing.
         return std::vector<std::string>{kittyOk.substr(0, 4), kittyOk.substr(4, 7), kittyOk.substr(11) + "\x1b[?6",
                                         "2;c"};
       },
       true, false, true, 0},
      {"kitty not asked", false,
       [&](const std::string& in) {
         // Answers OK if the query was sent after all, so a probe that ignores askKitty would
         // report kitty and fail.
         return speaksKitty(in) ? std::vector<std::string>{kittyOk, "\x1b[?62;c"}
                                : std::vector<std::string>{"\x1b[?62;c"};
       },
       true, false, false, 0},
      {"kitty refused", true,
       [&](const std::string&) {
         return std::vector<std::string>{"\x1b_Gi=" + std::to_string(kittyImageId) + ";EINVAL:bad\x1b\\", "\x1b[?62;c"};
       },
       true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal t;
    t.start(c.answer);
    // A terminal that answers is not waited for beyond its attributes; the
    // silent one costs the whole (here short) wait.
    const int timeoutMs = c.answered ? 20000 : 100;
    const auto before = std::chrono::steady_clock::now();
    TerminalReport r = probeTerminal(t.slave(), t.slave(), timeoutMs, c.askKitty);
    if (c.answered) {
      // Ten seconds is half the timeout given above: a probe that sat out its whole wait would
      // fail here, while a slow machine has room.
      EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    }
    t.join();
    EXPECT_EQ(r.answered, c.answered);
    EXPECT_EQ(r.sixel, c.sixel);
    EXPECT_EQ(r.kitty, c.kitty);
    EXPECT_EQ(r.cellWidth, c.cellWidth);
    // The attributes query comes last, after the others.
    EXPECT_EQ(t.received(), terminalQueries(c.askKitty));
  }
}

TEST(TerminalProbe, SendingTheQueriesWaitsForNothing) {
  FakeTerminal t;
  t.start([](const std::string&) { return std::vector<std::string>{}; });
  sendTerminalQueries(t.slave(), t.slave(), true);
  t.join();
  // Spelled out byte by byte to fix the order: cell size, kitty, then the attributes, whose reply
  // marks the end of the answers.
  EXPECT_EQ(t.received(), "\x1b[16t" + kittyQuery() + "\x1b[c");
}

}  // namespace
}  // namespace lobecad::terminal
