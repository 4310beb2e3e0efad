// The real program in tmux: a user's roads, and the terminal given back
// however the program ends.
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "kitty_decoder.h"
#include "terminal/kitty.h"
#include "tmux_run.h"

namespace lobecad::terminal::test {
namespace {

TEST(TerminalRun, NewDesignThenQuit) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  EXPECT_NE(t.screen().find("Welcome to LOBECAD"), std::string::npos) << t.screen();
  ASSERT_TRUE(t.play(newThreeElementDesign));
  std::string table = t.screen();
  EXPECT_NE(table.find("Reflector"), std::string::npos) << table;
  EXPECT_NE(table.find("17.5000"), std::string::npos) << table;
  EXPECT_NE(table.find("15.9000"), std::string::npos) << table;
  EXPECT_NE(table.find("0.87500"), std::string::npos) << table;
  EXPECT_NE(table.find("│"), std::string::npos) << "the frame in box characters";

  ASSERT_NO_FATAL_FAILURE(t.quitFromMainMenu());
  EXPECT_EQ(t.exitStatus(), "0");
  t.expectTerminalRestored();
}

TEST(TerminalRun, SaveRestartAndLoadTheDesignAgain) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.play({
      {"", "Program Options"},
      {"N", "Total Number of Elements"},
      {"2<Enter>", "Feet / Inches"},
      {"M", "Use default value"},
      {"Y", "Driven"},
      {"10.6<Enter>", "Reflector            10.6000"},
      {"<Enter>", ""},  // its diameter kept
      {"10.1<Enter>", "Driven               10.1000"},
      {"2.5<Enter>", "Driven               10.1000                2.5000"},
      {"<Enter>", "Select Option"},
      {"S", "Hit <RET> for current drive"},
      {"<Enter>", "Filename? [.INP]"},
      {"test<Enter>", "File: TEST.INP"},
      {"", "Select Option"},
  }));
  const std::string saved = testsupport::fileBytes(t.dir() / "TEST.INP");
  const std::string start = " 2\r\nM\r\n10.6\r\n10.1\r\n0\r\n2.5\r\n2.2225\r\n2.2225\r\nBEAMDAT FILE\r\n";
  EXPECT_EQ(saved.substr(0, start.size()), start);

  ASSERT_TRUE(t.play({{"R", "Program Options"}}));
  EXPECT_EQ(t.screen().find("File: TEST.INP"), std::string::npos) << t.screen();
  ASSERT_TRUE(t.play({
      {"U", "TEST    .INP"},
      {"<Enter>", "File: TEST.INP"},
      {"", "LENGTH (M)"},
  }));
  const std::string table = t.screen();
  EXPECT_NE(table.find("10.6000"), std::string::npos) << table;
  EXPECT_NE(table.find("10.1000"), std::string::npos) << table;
  EXPECT_NE(table.find("2.5000"), std::string::npos) << table;
  EXPECT_NE(table.find("2.22250"), std::string::npos) << table;

  ASSERT_TRUE(t.play({{"<Escape>", "Select Option"}}));
  ASSERT_NO_FATAL_FAILURE(t.quitFromMainMenu());
  t.expectTerminalRestored();
}

TEST(TerminalRun, SmithChartInBrailleThenTheTextScreenAgain) {
  REQUIRE_TMUX();
  TmuxRun t;
  fs::copy_file(fs::path(LOBECAD_SOURCE_DIR) / "examples" / "3EL20M.INP", t.dir() / "3EL20M.INP");
  t.start();
  ASSERT_TRUE(t.play(chartOfASweep));
  ASSERT_TRUE(t.waitFor("PRESS <C> FOR 2:1 VSWR CIRCLE")) << t.screen();
  std::string chart = t.screen();
  EXPECT_NE(chart.find("SMITH CHART OF 3EL20M YAGI"), std::string::npos) << chart;
  EXPECT_NE(chart.find("NORMALIZED TO  52.0\u03a9"), std::string::npos) << chart;
  EXPECT_NE(chart.find("\u2190 NEGATIVE REACTANCE"), std::string::npos) << chart;
  // The circles and arcs as braille dots (U+2800 to U+28FF: E2 A0..A3 in UTF-8).
  EXPECT_NE(chart.find("\xe2\xa1"), std::string::npos) << chart;
  // The grid's labels as text: "0.0" and each value on both sides of the axis.
  EXPECT_NE(chart.find("0.0"), std::string::npos) << chart;
  for (const char* label : {"0.2", "0.5", "1.0", "2.0", "5.0"}) {
    std::size_t first = chart.find(label);
    EXPECT_NE(first, std::string::npos) << label << "\n" << chart;
    EXPECT_NE(chart.find(label, first + 1), std::string::npos) << label << "\n" << chart;
  }
  // The sweep in reverse video (black on light grey), its ends marked O and X.
  std::string colours = t.output("capture-pane -p -e -t run");
  EXPECT_NE(colours.find("\x1b[30m\x1b[47m"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[30m\x1b[47mO"), std::string::npos) << colours;
  EXPECT_NE(colours.find("X"), std::string::npos) << colours;
  EXPECT_EQ(chart.find("\u2502"), std::string::npos) << "no frame of the text screen on the chart";

  ASSERT_TRUE(t.play({{"<Enter>", "Hard copy"}}));
  std::string back = t.screen();
  EXPECT_EQ(back.find("SMITH CHART"), std::string::npos) << back;
  EXPECT_NE(back.find("\u2502"), std::string::npos) << back;
  ASSERT_TRUE(t.play({{"M", "Select Option"}}));
  ASSERT_NO_FATAL_FAILURE(t.quitFromMainMenu());
  EXPECT_EQ(t.exitStatus(), "0");
  t.expectTerminalRestored();
}

// The command line's --show in braille, run from a shell as a user would: the
// chart's texts as characters, its sweep and its ends O and X in a colour.
TEST(TerminalRun, ChartShownInBrailleFromTheCommandLineReadsAsText) {
  REQUIRE_TMUX();
  TmuxRun t;
  fs::copy_file(fs::path(LOBECAD_SOURCE_DIR) / "examples" / "3EL20M.INP", t.dir() / "3EL20M.INP");
  t.start("env LOBECAD_GRAPHICS=braille", "chart 3EL20M.INP --start 13.9 --step .05 --centre 14.2 --z0 50 --show");
  ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
  EXPECT_EQ(t.exitStatus(), "0") << testsupport::fileBytes(t.dir() / "stderr.txt");
  const std::string chart = t.output("capture-pane -p -S -40 -t run");
  for (const char* text : {"Smith chart of 3EL20M", "Feed impedance against a 50 \u03A9 line", "+j0.5", "+j1",
                           "\u2212j2", "0.2", "0.5", "VSWR 2:1", "13.900", "O start 13.900 MHz", "X end 14.850 MHz"})
    EXPECT_NE(chart.find(text), std::string::npos) << text << "\n" << chart;
  // The resistances on the real axis, between its ends 0 and infinity.
  const std::size_t axis = chart.find("\u221E\n");
  ASSERT_NE(axis, std::string::npos) << chart;
  const std::string axisLine = chart.substr(chart.rfind('\n', axis) + 1, axis - chart.rfind('\n', axis));
  for (const char* label : {" 0\u2847", "0.2", "0.5", "1", "2", "5"})
    EXPECT_NE(axisLine.find(label), std::string::npos) << label << "\n" << axisLine;
  // The grid in the normal colour, the sweep's dots and marks in red.
  const std::string colours = t.output("capture-pane -p -e -S -40 -t run");
  EXPECT_NE(colours.find("\x1b[31m\xe2\xa0"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[31mO"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[31mX"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[39m\xe2\xa0"), std::string::npos) << "grid dots after the highlight\n" << colours;
  t.expectTerminalRestored();
}

// The pattern's page in braille fills the pane without scrolling its title
// away, and its foot reaches the last word: the picture is made shorter for it.
TEST(TerminalRun, PatternShownInBrailleFromTheCommandLineKeepsItsFootWhole) {
  REQUIRE_TMUX();
  TmuxRun t;
  fs::copy_file(fs::path(LOBECAD_SOURCE_DIR) / "examples" / "16EL2M.INP", t.dir() / "16EL2M.INP");
  t.start("env LOBECAD_GRAPHICS=braille", "pattern 16EL2M.INP -f 144.3 -q --show");
  ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
  EXPECT_EQ(t.exitStatus(), "0") << testsupport::fileBytes(t.dir() / "stderr.txt");
  const std::string pane = t.screen();
  EXPECT_EQ(pane.find("Radiation pattern at 144.300 MHz"), pane.find_first_not_of(" \n")) << pane;
  const std::size_t figures = pane.find("Forward gain"), scale = pane.find("Scale: dB relative");
  ASSERT_NE(figures, std::string::npos) << pane;
  ASSERT_NE(scale, std::string::npos) << pane;
  EXPECT_LT(figures, scale) << pane;
  const std::size_t last = pane.find("Free space,", scale);
  ASSERT_NE(last, std::string::npos) << pane;
  EXPECT_NE(pane.find("currents.", last), std::string::npos) << pane;
  t.expectTerminalRestored();
}

// Under a terminal that speaks the kitty graphics protocol, and answers only
// after the first screen is up, as over a slow link: the chart arrives as one
// kitty picture over the cells, and goes when the text screen comes back.
// Under a fake kitty terminal that logs the pictures to `log`: the chart of a
// sweep of 3EL20M.INP, once its picture has been sent whole.
void kittyChartOfASweep(TmuxRun& t, const fs::path& log) {
  fs::copy_file(fs::path(LOBECAD_SOURCE_DIR) / "examples" / "3EL20M.INP", t.dir() / "3EL20M.INP");
  t.start("python3 " + shellQuote(std::string(LOBECAD_SOURCE_DIR) + "/tests/terminal/fake_kitty_terminal.py") +
          " --answer-delay 0.5 --cell 8x16 " + shellQuote(log.string()));
  ASSERT_TRUE(t.play(chartOfASweep));
  ASSERT_TRUE(t.waitUntil([&] { return testsupport::fileBytes(log).find("m=0") != std::string::npos; })) << t.screen();
}

TEST(TerminalRun, SmithChartAsAKittyPictureThenTheTextScreenIntact) {
  REQUIRE_TMUX();
  if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  TmuxRun t;
  const fs::path log = t.dir() / "kitty.log";
  ASSERT_NO_FATAL_FAILURE(kittyChartOfASweep(t, log));
  // Under the picture the cells are blank: no braille, no text.
  ASSERT_TRUE(t.waitUntil([&] { return t.screen().find("Plot SMITH") == std::string::npos; })) << t.screen();
  EXPECT_EQ(t.screen().find("SMITH CHART"), std::string::npos) << t.screen();
  EXPECT_EQ(t.screen().find("\xe2\xa0"), std::string::npos) << t.screen();

  using namespace lobecad::terminal;
  std::vector<KittyCommand> commands = kittyCommands(testsupport::fileBytes(log));
  std::size_t first = 0;
  while (first < commands.size() && commands[first].keys["a"] != "T") ++first;
  ASSERT_LT(first, commands.size());
  KittyPicture picture = kittyPicture(commands, first);
  EXPECT_EQ(picture.keys["c"], "80");
  EXPECT_EQ(picture.keys["r"], "25");
  EXPECT_EQ(picture.keys["C"], "1");
  // Cells of 8 x 16: the 640 x 400 pixels of the cells, the canvas in a 4:3
  // box of 533 x 400 in their middle, each canvas pixel two picture pixels high.
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  auto white = [&](int x, int y) { return picture.rgb[static_cast<std::size_t>(y * 640 + x) * 3] == 255; };
  // The picture column that shows canvas column x.
  auto column = [](int canvasX) { return 53 + (canvasX * 533 + 639) / 640; };
  auto whiteNear = [&](int canvasX, int y) {
    return white(column(canvasX) - 1, y) || white(column(canvasX), y) || white(column(canvasX) + 1, y);
  };
  for (int y = 20; y <= 180; y += 4) EXPECT_TRUE(whiteNear(320, 2 * y) && whiteNear(320, 2 * y + 1)) << y;
  EXPECT_FALSE(whiteNear(320, 2 * 22));
  // The chart's outer circle, 384 x 160 canvas pixels, is as wide as high.
  for (auto [x, y] : {std::pair{128, 100}, {512, 100}, {320, 20}, {320, 180}})
    EXPECT_TRUE(whiteNear(x, 2 * y)) << x << "," << y;
  EXPECT_NEAR(column(512) - column(128), 2 * (180 - 20), 2);
  for (int y = 0; y < 400; ++y)
    for (int x : {0, 52, 587, 639}) ASSERT_FALSE(white(x, y)) << "beside the box: " << x << "," << y;

  ASSERT_TRUE(t.play({{"<Enter>", "Hard copy"}}));
  std::vector<KittyCommand> after = kittyCommands(testsupport::fileBytes(log));
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().keys["a"], "d") << "the picture is deleted";
  EXPECT_EQ(after.back().keys["i"], std::to_string(kittyImageId));
  // The text screen whole again: its frame, its title and the menu.
  const std::string back = t.screen();
  EXPECT_NE(back.find("\u2502  Select Option"), std::string::npos) << back;
  EXPECT_NE(back.find("\u2502  Main menu  \u2502"), std::string::npos) << back;
  EXPECT_NE(back.find("File: 3EL20M.INP"), std::string::npos) << back;
  ASSERT_TRUE(t.play({{"M", "Select Option"}}));
  ASSERT_NO_FATAL_FAILURE(t.quitFromMainMenu());
  EXPECT_EQ(t.exitStatus(), "0");
  t.expectTerminalRestored();
}

// A terminal that answers nothing at all, not even the device attributes: the
// program works without the answers and draws the chart in braille.
TEST(TerminalRun, SilentTerminalGetsTheScreensAndABrailleChart) {
  REQUIRE_TMUX();
  if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  TmuxRun t;
  const fs::path log = t.dir() / "kitty.log";
  fs::copy_file(fs::path(LOBECAD_SOURCE_DIR) / "examples" / "3EL20M.INP", t.dir() / "3EL20M.INP");
  t.start("python3 " + shellQuote(std::string(LOBECAD_SOURCE_DIR) + "/tests/terminal/fake_kitty_terminal.py") +
          " --silent " + shellQuote(log.string()));
  ASSERT_TRUE(t.play(chartOfASweep));
  ASSERT_TRUE(t.waitFor("PRESS <C> FOR 2:1 VSWR CIRCLE")) << t.screen();
  EXPECT_NE(t.screen().find("SMITH CHART OF 3EL20M YAGI"), std::string::npos) << t.screen();
  // Only the query went out; no picture.
  std::vector<lobecad::terminal::KittyCommand> commands = lobecad::terminal::kittyCommands(testsupport::fileBytes(log));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].keys["a"], "q");
  ASSERT_TRUE(t.play({
      {"<Enter>", "Hard copy"},
      {"M", "Select Option"},
  }));
  ASSERT_NO_FATAL_FAILURE(t.quitFromMainMenu());
  EXPECT_EQ(t.exitStatus(), "0");
  t.expectTerminalRestored();
}

// Ended by a signal while the kitty picture is up, the program takes it away:
// through its undo steps (SIGTERM) or the fatal-signal restore (SIGSEGV).
void killDuringTheKittyChart(int sig) {
  REQUIRE_TMUX();
  if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  TmuxRun t;
  const fs::path log = t.dir() / "kitty.log";
  ASSERT_NO_FATAL_FAILURE(kittyChartOfASweep(t, log));
  // The program is the fake terminal's child named lobecad (another one
  // copies standard error).
  const std::string terminalPid = std::to_string(t.programPid());
  std::istringstream children(testsupport::fileBytes("/proc/" + terminalPid + "/task/" + terminalPid + "/children"));
  int programPid = 0;
  for (int pid = 0; programPid == 0 && children >> pid;)
    if (testsupport::fileBytes("/proc/" + std::to_string(pid) + "/comm") == "lobecad\n") programPid = pid;
  ASSERT_GT(programPid, 0);
  ASSERT_EQ(kill(programPid, sig), 0);
  ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
  std::vector<lobecad::terminal::KittyCommand> commands = lobecad::terminal::kittyCommands(testsupport::fileBytes(log));
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().keys["a"], "d");
  EXPECT_EQ(t.exitStatus(), std::to_string(128 + sig));
  t.expectTerminalRestored();
}

TEST(TerminalRun, KittyPictureTakenAwayOnSigterm) { killDuringTheKittyChart(SIGTERM); }
TEST(TerminalRun, KittyPictureTakenAwayOnSigsegv) { killDuringTheKittyChart(SIGSEGV); }

// A signal that ends the program mid-screen still gives the terminal back.
void killMidScreen(int sig, const std::string& status) {
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.play({
      {"", "Program Options"}, {"N", "Total Number of Elements"}, {"1", ""},  // a field half typed
  }));
  ASSERT_TRUE(t.waitUntil([&] { return t.programPid() > 0; }));
  ASSERT_EQ(kill(t.programPid(), sig), 0);
  ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
  EXPECT_EQ(t.exitStatus(), status);
  t.expectTerminalRestored();
}

TEST(TerminalRun, TerminatedBySigterm) {
  REQUIRE_TMUX();
  killMidScreen(SIGTERM, "143");
}

TEST(TerminalRun, HungUpBySighup) {
  REQUIRE_TMUX();
  killMidScreen(SIGHUP, "129");
}

TEST(TerminalRun, CrashedBySigsegv) {
  REQUIRE_TMUX();
  killMidScreen(SIGSEGV, "139");
}

// A fatal signal from outside while the start menu shows, its cursor hidden:
// the handler gives the terminal back before the signal ends the program.
void killAtTheStartMenu(int sig, const std::string& status) {
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  ASSERT_TRUE(t.waitUntil([&] { return t.programPid() > 0; }));
  EXPECT_EQ(t.output("display -p -t run '#{cursor_flag}'"), "0\n");
  ASSERT_EQ(kill(t.programPid(), sig), 0);
  ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
  EXPECT_EQ(t.exitStatus(), status);
  t.expectTerminalRestored();
}

TEST(TerminalRun, AbortedBySigabrtAtTheStartMenu) {
  REQUIRE_TMUX();
  killAtTheStartMenu(SIGABRT, "134");
}

TEST(TerminalRun, CrashedBySigsegvAtTheStartMenu) {
  REQUIRE_TMUX();
  killAtTheStartMenu(SIGSEGV, "139");
}

TEST(TerminalRun, TooSmallThenLargeEnough) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  t.run("resize-window -t run -x 79 -y 24");
  ASSERT_TRUE(t.waitFor("LOBECAD needs a terminal of at least 80 x 25; this one is 79x24")) << t.screen();
  t.type("N");  // unseen, so dropped
  t.run("resize-window -t run -x 80 -y 25");
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  EXPECT_EQ(t.screen().find("Total Number of Elements"), std::string::npos) << t.screen();
  t.quitFromStartMenu();
  t.expectTerminalRestored();
}

}  // namespace
}  // namespace lobecad::terminal::test
