// The pictures and the report run as a program: SVG that reads as XML, PNG and
// PDF of the right size and pages, the report's text as the printer gets it.
#include <libxml/parser.h>

#include <algorithm>
#include <cstdint>

#include "charts/report.h"
#include "cli_runner.h"
#include "formats/design_file.h"
#include "platform/code_page.h"
#include "studies/study_fixture.h"
#include "studies/sweep.h"

namespace lobecad::cli::testing {
namespace {

// In the screens' model, so that the report is the screens' own.
const std::vector<std::string> sweepOf16{"--start", "144", "--step", "0.05", "--centre", "144.3", "--model", "emf"};

// The subcommand and its design file go first, then the shared sweep, then the test's own options.
// Each caller therefore names only what differs, and the screens' sweep in ReportText has to match
// sweepOf16 figure for figure.
std::vector<std::string> command(const std::string& name, const std::vector<std::string>& more) {
  std::vector<std::string> args{name, example("16EL2M.INP")};
  args.insert(args.end(), sweepOf16.begin(), sweepOf16.end());
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The cast keeps a byte of 0x80 or more from being widened as a negative number, which would set
// the higher bits of v. For 00 00 04 B0 the loop gives 0, 0, 4, then 4 * 256 + 176 = 1200. Fewer
// than four bytes from the offset on make at() throw.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return v;
}

// A page count can't be -1, so both a failed pdfinfo and a listing without a "Pages:" line fail
// the caller's comparison.
int pdfPages(const std::filesystem::path& pdf, const std::filesystem::path& workDir) {
  const auto info = workDir / ".pdfinfo";
  // The single quotes let the paths contain spaces. Error output goes into the same file, which
  // keeps it out of the test log.
  const std::string cmd = "pdfinfo '" + pdf.string() + "' > '" + info.string() + "' 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  for (const std::string& line : linesOf(testsupport::fileBytes(info)))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return -1;
}

// "595.28 x 841.89" for each page.
std::vector<std::string> pdfPageSizes(const std::filesystem::path& pdf, const std::filesystem::path& workDir) {
  // The same scratch file as in pdfPages, overwritten by each call, so a listing has to be read
  // before the next call.
  const auto info = workDir / ".pdfinfo";
  // Given a page range, pdfinfo prints a size line for each page instead of a single one for the
  // document. Pages beyond 99 would not be listed.
  const std::string cmd = "pdfinfo -f 1 -l 99 '" + pdf.string() + "' > '" + info.string() + "' 2>&1";
  std::vector<std::string> sizes;
  if (std::system(cmd.c_str()) != 0) return sizes;
  for (const std::string& line : linesOf(testsupport::fileBytes(info))) {
    const auto at = line.find(" size: ");
    // Both tests are needed: "Pages:" fails the first because its fifth character is not a space,
    // and other lines that begin with "Page " may carry no size.
    if (line.rfind("Page ", 0) != 0 || at == std::string::npos) continue;
    // The marker is 7 characters long. From "Page    1 size:  612 x 792 pts (letter)" this leaves
    // " 612 x 792 pts (letter)"; the next two steps drop the leading space and everything from "
    // pts" on.
    std::string size = line.substr(at + 7);
    size.erase(0, size.find_first_not_of(' '));
    sizes.push_back(size.substr(0, size.find(" pts")));
  }
  return sizes;
}

// GoogleTest builds a new fixture for each test, so every test has its own dir object. The program
// is started in that directory, which is why the tests pass bare file names to -o and read them
// back through at().
class PictureCommands : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
  std::filesystem::path at(const std::string& name) const { return dir.path() / name; }
};

TEST_F(PictureCommands, SmithChartSvgIsWellFormedXml) {
  const ProgramRun run = runLobecad(command("chart", {"-o", "smith.svg"}), dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::string svg = testsupport::fileBytes(at("smith.svg"));
  // Without the recovery option libxml2 returns null for a document that is not well formed, so
  // the next assertion is the actual XML check. XML_PARSE_NONET keeps the parser from fetching
  // anything over the network.
  xmlDocPtr doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "smith.svg", nullptr, XML_PARSE_NONET);
  ASSERT_NE(doc, nullptr);
  const xmlNode* root = xmlDocGetRootElement(doc);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "svg");
  // xmlGetProp returns a copy that the caller must release with xmlFree. The root node, by
  // contrast, belongs to doc and must not be used after xmlFreeDoc.
  xmlChar* width = xmlGetProp(root, reinterpret_cast<const xmlChar*>("width"));
  ASSERT_NE(width, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(width), "600pt");
  xmlFree(width);
  xmlFreeDoc(doc);
}

TEST_F(PictureCommands, PngAndPdfHaveTheirSizesAndPages) {
  ASSERT_EQ(runLobecad(command("chart", {"-o", "smith.png"}), dir.path()).exitCode, 0);
  const std::string png = testsupport::fileBytes(at("smith.png"));
  // The last header byte read below is number 23, the end of the height, so this guards the fixed
  // offsets that follow.
  ASSERT_GT(png.size(), 24u);
  // A PNG opens with an 8-byte signature, then a 4-byte chunk length and the chunk type at 12.
  // IHDR must come first, and its data starts with the width at 16 and the height at 20.
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(bigEndian(png, 16), 1200u);  // 600 x 660 points at 2 pixels a point
  EXPECT_EQ(bigEndian(png, 20), 1320u);
  EXPECT_GT(png.size(), 50000u);  // a real drawing, not a blank page

  ASSERT_EQ(runLobecad(command("plot", {"-o", "plot.pdf"}), dir.path()).exitCode, 0);
  EXPECT_EQ(pdfPages(at("plot.pdf"), dir.path()), 1);
  ASSERT_EQ(runLobecad(command("report", {"-o", "report.pdf"}), dir.path()).exitCode, 0);
  EXPECT_EQ(pdfPages(at("report.pdf"), dir.path()), 3);  // the report, the chart, the plot
  // A long sweep's report runs over more pages.
  ASSERT_EQ(runLobecad({"report", example("5EL6M.INP"), "--start", "50", "--step", ".01", "--points", "100", "--centre",
                        "50.2", "-o", "long.pdf"},
                       dir.path())
                .exitCode,
            0);
  EXPECT_EQ(pdfPages(at("long.pdf"), dir.path()), 5);
}

TEST_F(PictureCommands, EveryPageOfTheReportIsOnePaperSize) {
  ASSERT_EQ(runLobecad(command("report", {"-o", "a4.pdf"}), dir.path()).exitCode, 0);
  // Comparing with a vector of three checks the page count and every page's size at once, so a
  // chart or plot page on other paper than the text fails here.
  EXPECT_EQ(pdfPageSizes(at("a4.pdf"), dir.path()), std::vector<std::string>(3, "595.28 x 841.89"));
  ASSERT_EQ(runLobecad(command("report", {"-o", "letter.pdf", "--paper", "letter"}), dir.path()).exitCode, 0);
  // Letter paper is 8.5 x 11 inches, at 72 points an inch 612 x 792.
  EXPECT_EQ(pdfPageSizes(at("letter.pdf"), dir.path()), std::vector<std::string>(3, "612 x 792"));
  EXPECT_EQ(runLobecad(command("report", {"-o", "x.pdf", "--paper", "legal"}), dir.path()).exitCode, 1);
}

TEST_F(PictureCommands, PictureTargetsAreCheckedBeforeAnyWork) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // Gives the --force case a file to collide with. Its three bytes are no picture, so any
  // overwriting shows in the content.
  testsupport::writeFileBytes(at("old.png"), "old");
  // The last case spells out its arguments because command() always supplies --centre, the very
  // option that must be absent there.
  const std::vector<Case> cases{
      {command("chart", {}), "lobecad: -o: a picture needs a file: -o FILE.svg, FILE.png or FILE.pdf"},
      {command("plot", {"-o", "plot.gif"}), "lobecad: plot.gif: a picture is written as .svg, .png or .pdf"},
      {command("chart", {"-o", "old.png"}), "lobecad: old.png: exists already; --force writes over it"},
      {command("report", {"-o", "r.svg"}), "lobecad: r.svg: a report is written as text or as .pdf"},
      {{"report", example("16EL2M.INP"), "--start", "144", "--step", ".05"},
       "lobecad: report: --centre is required: the report's VSWR is taken against the normalized resistance there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ProgramRun run = runLobecad(c.args, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    // The whole of the error output is compared, so an extra warning or a second message also
    // fails.
    EXPECT_EQ(run.err, c.line + "\n");
  }
  // A refusal must leave no trace: the existing file keeps its bytes and no new file appears under
  // the refused names.
  EXPECT_EQ(testsupport::fileBytes(at("old.png")), "old");
  EXPECT_FALSE(std::filesystem::exists(at("plot.gif")));
  EXPECT_FALSE(std::filesystem::exists(at("r.svg")));

  ASSERT_EQ(runLobecad(command("chart", {"-o", "old.png", "--force"}), dir.path()).exitCode, 0);
  // Skips byte 0 of the signature, 0x89, and compares the three letters after it.
  EXPECT_EQ(testsupport::fileBytes(at("old.png")).substr(1, 3), "PNG");
}

TEST_F(PictureCommands, ShowDrawsBrailleWithoutATerminal) {
  const ProgramRun run = runLobecad(command("chart", {"--show"}), dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = linesOf(run.out);
  // 80 x 24 cells, one row kept for the prompt: 23 rows of 4 dots, the chart's
  // shape as wide as it needs, its texts as characters, in plain text for a
  // file or a pipe.
  ASSERT_EQ(lines.size(), 23u) << run.out;
  std::size_t dots = 0;
  for (const std::string& line : lines) {
    // Width is counted in code points because a braille character takes three bytes in UTF-8: a
    // full row of 80 cells would be 240 bytes.
    const std::u32string cells = platform::utf8ToUnicode(line);
    EXPECT_LE(cells.size(), 80u) << line;
    // U+2800 is the braille cell with no dots, so it is left out. The sum counts cells that have
    // at least one dot, not the dots themselves.
    dots += static_cast<std::size_t>(
        std::count_if(cells.begin(), cells.end(), [](char32_t c) { return c > U'\u2800' && c <= U'\u28ff'; }));
  }
  // The picture has at most 23 x 80 = 1840 cells, so an almost empty drawing stays below this.
  EXPECT_GT(dots, 300u);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "no highlight off a terminal";
  EXPECT_NE(run.out.find("Smith chart of 16EL2M"), std::string::npos) << run.out;
  // The minus is U+2212, not the ASCII hyphen. The end frequency comes from 20 points, 19 steps of
  // 0.05 above 144: 144.950.
  for (const char* text : {"+j0.5", "\u2212j2", "0.5", "\u221E", "VSWR 2:1", " O start 144.000 MHz X end 144.950 MHz"})
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
}

TEST_F(PictureCommands, ThePatternShownInBrailleReadsAsText) {
  const ProgramRun run = runLobecad({"pattern", example("16EL2M.INP"), "-f", "144.3", "--show"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_LE(linesOf(run.out).size(), 23u) << run.out;
  for (const char* text : {"Radiation pattern at 144.300 MHz", "forward", "0\u00B0", "90\u00B0", "\u22123 dB",
                           "E-plane: elements and boom", "Forward gain"})
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  // The foot whole, in its order, within the 23 rows: the figures, then the
  // scale to its last word.
  std::size_t at = 0;
  for (const char* text : {"Forward gain", "Side lobe", "Scale: dB relative to the forward gain", "centre \u221240 dB.",
                           "Free space,", "currents."}) {
    // Searching from the previous match enforces the order: a text that appears only earlier in
    // the output is not found.
    const std::size_t found = run.out.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << "\n" << run.out;
    at = found;
  }
  // Each ring is named, in both plots.
  for (const char* ring : {"\u22123 dB", "\u221210 dB", "\u221220 dB", "\u221230 dB"}) {
    const std::size_t first = run.out.find(ring);
    EXPECT_NE(first, std::string::npos) << ring << "\n" << run.out;
    EXPECT_NE(run.out.find(ring, first + 1), std::string::npos) << ring << "\n" << run.out;
  }
}

class ReportText : public studies::testing::StudyTest {};

// Builds the report twice, in this process from a sweep typed at the screens and by the program
// from its options, and requires the same bytes.
TEST_F(ReportText, IsThePrintedReportOfTheSameSweep) {
  engine::DesignTable design;
  formats::readDesignFile(testsupport::fileBytes(example("16EL2M.INP")), design);
  design.applyUnitCode();
  st.design = design;
  st.design.toGeometry(st.geometry);
  st.files.fileName = "16EL2M.INP";
  // Start, step and then centre are typed as in sweepOf16. If either side changes alone, the
  // reports differ.
  type("144\r.05\r");
  hp.keyboard.idle(20);
  type("144.3\r");
  // The report is made from what the sweep leaves in st, so a sweep that ends anywhere else makes
  // the comparison meaningless.
  ASSERT_EQ(studies::runSweep(s), state::FlowPoint::chartPrompt);
  st.chart.reportHeader = "MY 2 M BEAM";
  // 1990-03-15 10:30 UTC.
  std::string expected;
  for (const std::string& line : charts::reportLines(st, {1990, 3, 15, 10, 30, 0})) expected += line + "\n";

  // Given in lower case while the expected header is in capitals, so the program has to convert
  // it.
  std::vector<std::string> args = command("report", {"--header", "my 2 m beam"});
  // Fixes the report's clock to the moment passed to reportLines: 7378 days * 86400 + 37800 s =
  // 637497000.
  const ProgramRun run = runLobecad(args, dir.path(), {}, {"SOURCE_DATE_EPOCH=637497000"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

}  // namespace
}  // namespace lobecad::cli::testing
