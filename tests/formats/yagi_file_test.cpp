// The .yagi beam file: what it refuses (line, key, reason), what it gives back
// written and read again, the boom and taper corrections it carries into the
// engine's geometry, and the tapered example against NEC-2 tube by tube.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis_model.h"
#include "engine/beam.h"
#include "engine/pattern.h"
#include "formats/beam_design.h"
#include "formats/yagi_file.h"

namespace lobecad::formats {
namespace {

const std::string minimal = R"(units = "mm"
frequency_mhz = 144.3
[[element]]
position = 0
length = 1000
diameter = 6
[[element]]
position = 400
driven = true
length = 980
diameter = 6
)";

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(YagiFile, RefusedFilesNameTheLineTheKeyAndTheFault) {
  struct Case {
    std::string text;
    int line;
    std::string key;
    std::string fault;
  };
  const Case cases[] = {
      {"units = \"yd\"\n", 1, "units", "is not one of"},
      {"name = \"x\"\n", 0, "units", "missing"},
      {"colour = \"red\"\n" + minimal, 1, "colour", "unknown key"},
      {minimal + "[[element]]\nposition = 800\nlength = -3\ndiameter = 6\n", 14, "element[3].length", "greater than 0"},
      {minimal + "[[element]]\nposition = 300\nlength = 900\ndiameter = 6\n", 12, "element[3].position", "ahead of"},
      {minimal + "[[element]]\nposition = 800\nlength = \"long\"\ndiameter = 6\n", 14, "element[3].length",
       "must be a number"},
      {minimal + "[[element]]\nposition = 800\nsections = [{ length = 500 }]\n", 14, "element[3].sections[1]",
       "needs both"},
      {minimal + "[[element]]\nposition = 800\nlenght = 900\ndiameter = 6\n", 14, "element[3].lenght", "unknown key"},
      {minimal + "[boom]\ndiameter = 20\nelements = \"welded\"\n", 14, "boom.elements", "is not one of"},
      {minimal + "[boom]\ndiameter = 200\n", 0, "boom.diameter", "0.055 wavelengths"},
      {"band_mhz = [146, 144]\n" + minimal, 1, "band_mhz", "low edge"},
      {"units = \"mm\"\n[[element]\n", 2, "", ""},
      {std::string(minimal).replace(minimal.find("driven = true\n"), 14, ""), 7, "element[2]", "no element is driven"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      readYagiFile(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const YagiFileError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.key(), c.key);
      EXPECT_NE(e.message().find(c.fault), std::string::npos) << e.message();
    }
  }
}

TEST(YagiFile, AWrittenBeamReadsBackTheSame) {
  engine::BeamDescription beam;
  beam.name = "Test \"beam\"\twith\\escapes";
  beam.notes = "two\nlines";
  beam.units = engine::BeamUnits::inches;
  beam.lengths = engine::LengthKind::physical;
  beam.frequencyMhz = 28.4;
  beam.bandLowMhz = 28;
  beam.bandHighMhz = 29.7;
  beam.feed = {37.5, "gamma match"};
  beam.boom = engine::Boom{2, engine::BoomMaterial::conducting, engine::ElementMounting::insulatedThrough, 4.5};
  beam.elements = {{"R", 0, {{48, 1.25}, {36, 1}, {114.1, 0.75}}, false, 0},
                   {"", 60.25, {{200.3, 0.875}}, true, 0},
                   {"D1", 120.1, {{48, 1.25}, {98.3, 0.75}}, false, 0}};
  const engine::BeamDescription back = readYagiFile(writeYagiFile(beam));
  EXPECT_EQ(back.name, beam.name);
  EXPECT_EQ(back.notes, beam.notes);
  EXPECT_EQ(back.units, beam.units);
  EXPECT_EQ(back.lengths, beam.lengths);
  EXPECT_EQ(back.frequencyMhz, beam.frequencyMhz);
  EXPECT_EQ(back.bandHighMhz, beam.bandHighMhz);
  EXPECT_EQ(back.feed.matching, beam.feed.matching);
  EXPECT_EQ(back.feed.impedanceOhm, beam.feed.impedanceOhm);
  ASSERT_TRUE(back.boom.has_value());
  EXPECT_EQ(back.boom->mounting, beam.boom->mounting);
  EXPECT_EQ(back.boom->overhang, beam.boom->overhang);
  ASSERT_EQ(back.elements.size(), beam.elements.size());
  for (std::size_t i = 0; i < beam.elements.size(); ++i) {
    EXPECT_EQ(back.elements[i].name, beam.elements[i].name);
    EXPECT_EQ(back.elements[i].position, beam.elements[i].position);
    EXPECT_EQ(back.elements[i].driven, beam.elements[i].driven);
    ASSERT_EQ(back.elements[i].sections.size(), beam.elements[i].sections.size());
    for (std::size_t s = 0; s < beam.elements[i].sections.size(); ++s) {
      EXPECT_EQ(back.elements[i].sections[s].length, beam.elements[i].sections[s].length);
      EXPECT_EQ(back.elements[i].sections[s].diameter, beam.elements[i].sections[s].diameter);
    }
  }
  EXPECT_TRUE(whyNotInDesignFile(beam).has_value());
}

TEST(YagiFile, TheKindOfAnUnnamedInputIsToldByItsFirstLine) {
  EXPECT_FALSE(looksLikeYagiFile("3\r\nE\r\n"));
  EXPECT_FALSE(looksLikeYagiFile(" 12 \n"));
  EXPECT_FALSE(looksLikeYagiFile("2 elements\r\n"));
  EXPECT_FALSE(looksLikeYagiFile("\x1b]0;T\x07\r\n"));
  EXPECT_TRUE(looksLikeYagiFile("\n\n[[element]]\n"));
  EXPECT_TRUE(looksLikeYagiFile("# a beam\nunits = \"mm\"\n"));
  EXPECT_TRUE(looksLikeYagiFile("units = \"mm\"\n"));
}

TEST(BoomCorrection, TheFitsGiveThePublishedFigures) {
  const engine::Boom through{0, engine::BoomMaterial::conducting, engine::ElementMounting::through, 0};
  const engine::Boom insulated{0, engine::BoomMaterial::conducting, engine::ElementMounting::insulatedThrough, 0};
  const engine::Boom above{0, engine::BoomMaterial::conducting, engine::ElementMounting::above, 0};
  const engine::Boom plastic{0, engine::BoomMaterial::insulating, engine::ElementMounting::through, 0};
  // A 1.5 in boom at 50 MHz, the elements through it: about 0.15 of its diameter.
  EXPECT_NEAR(*engine::boomCorrectionFraction(through, 0.0381 / (299.792458 / 50.1)), 0.151, 0.002);
  // A 3/4 in boom at 144 MHz, insulated through it: 10.6 percent.
  EXPECT_NEAR(*engine::boomCorrectionFraction(insulated, 0.01905 / (299.792458 / 144.3)), 0.1056, 0.001);
  EXPECT_EQ(*engine::boomCorrectionFraction(above, 0.01), 0.0);
  EXPECT_EQ(*engine::boomCorrectionFraction(plastic, 0.01), 0.0);
  EXPECT_FALSE(engine::boomCorrectionFraction(through, 0.06).has_value());
}

TEST(BoomCorrection, ElectricalAndPhysicalLengthsDifferByItAtTheTips) {
  engine::BeamDescription beam = readYagiFile(minimal + "[boom]\ndiameter = 20\n");
  const double correction = *engine::boomCorrection(beam);
  EXPECT_NEAR(correction, 0.2206 * 20, 0.05);
  const auto physical = engine::physicalSections(beam, beam.elements[0]);
  EXPECT_DOUBLE_EQ(physical[0].length, 1000 + correction);
  // The same beam written with its physical lengths analyses the same.
  engine::BeamDescription asCut = beam;
  asCut.lengths = engine::LengthKind::physical;
  for (auto& e : asCut.elements) e.sections = engine::physicalSections(beam, e);
  const engine::ElementGeometry a = engine::beamGeometry(beam);
  const engine::ElementGeometry b = engine::beamGeometry(asCut);
  for (int e = 1; e <= 2; ++e) EXPECT_NEAR(a.halfLength[e], b.halfLength[e], 1e-12);
  EXPECT_NEAR(a.halfLength[1], 0.5, 1e-12);
}

TEST(TaperCorrection, OneSectionIsUnchangedAndATaperDownShortensTheEquivalent) {
  const auto one = engine::equivalentUniform({{10.0, 0.025}}, 14.1);
  EXPECT_DOUBLE_EQ(one.halfLength, 5.0);
  EXPECT_DOUBLE_EQ(one.radius, 0.0125);
  // Sections of one diameter are no taper at all.
  const auto same = engine::equivalentUniform({{2.0, 0.025}, {1.5, 0.025}, {2.5, 0.025}}, 14.1);
  EXPECT_NEAR(same.halfLength, 5.0, 1e-9);
  EXPECT_NEAR(same.radius, 0.0125, 1e-12);
  // Thinner towards the tips: the element acts longer than its tubes, so the
  // uniform one that resonates with it is shorter, its radius between theirs.
  const auto taper = engine::equivalentUniform({{2.0, 0.03175}, {1.5, 0.0254}, {2.5, 0.01905}}, 14.1);
  EXPECT_LT(taper.halfLength, 5.0);
  EXPECT_GT(taper.halfLength, 4.8);
  EXPECT_GT(taper.radius, 0.01905 / 2);
  EXPECT_LT(taper.radius, 0.03175 / 2);
}

// The tapered example's figures in the method of moments.
struct TaperedFigures {
  double gain, frontToBack, r, x, eWidth, hWidth;
};

TaperedFigures momFigures(const engine::ElementGeometry& g, int n, double f, int basis) {
  const engine::ModelOptions options{engine::AnalysisModel::mom, basis};
  const engine::Analysis a = engine::analyseModel(options, g, n, f);
  const engine::PatternFigures p = engine::patternFigures(*engine::modelFarField(options, g, n, f));
  return {p.forwardGainDbi,           p.frontToBackDb, a.feedResistance, a.feedReactance, p.eBeamwidthDeg.value_or(0),
          p.hBeamwidthDeg.value_or(0)};
}

engine::ElementGeometry withoutTubes(engine::ElementGeometry g) {
  for (engine::ElementTaper& t : g.taper) t = {};
  return g;
}

struct TaperedPoint {
  double f, r, x, gain, frontToBack;
};

// NEC-2 tube by tube, as recorded.
std::vector<TaperedPoint> necTubeByTube() {
  std::ifstream in(std::filesystem::path(LOBECAD_SOURCE_DIR) / "tests/formats/fixtures/nec-tapered/T3EL20M.txt");
  std::vector<TaperedPoint> points;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word != "point") continue;
    TaperedPoint p{};
    fields >> p.f >> p.r >> p.x >> p.gain >> p.frontToBack;
    points.push_back(p);
  }
  return points;
}

// Tube by tube the method is settled at its default basis count (fifteen
// basis functions give the same to NEC-2's accuracy targets), and lies near
// the uniform equivalents of the taper correction, which the induced-EMF
// model still analyses, to the bit.
TEST(TaperedBeam, TubeByTubeTheMethodIsSettledAndNearTheUniformEquivalents) {
  const std::filesystem::path source(LOBECAD_SOURCE_DIR);
  const engine::BeamDescription beam = readYagiFile(fileText(source / "examples/T3EL20M.yagi"));
  const engine::ElementGeometry tubes = engine::beamGeometry(beam);
  const engine::ElementGeometry uniform = withoutTubes(tubes);
  const int n = static_cast<int>(beam.elements.size());
  for (int e = 1; e <= n; ++e) EXPECT_EQ(tubes.taper[e].count, 4);
  // Tubes of one diameter are no taper: the uniform element's own path.
  engine::BeamDescription straight = beam;
  for (auto& element : straight.elements) {
    for (auto& section : element.sections) section.diameter = 25.4;
  }
  const engine::ElementGeometry one = engine::beamGeometry(straight);
  for (int e = 1; e <= n; ++e) EXPECT_EQ(one.taper[e].count, 0);
  for (double f : {14.0, 14.175, 14.35}) {
    SCOPED_TRACE(f);
    const TaperedFigures a = momFigures(tubes, n, f, 7);
    const TaperedFigures fine = momFigures(tubes, n, f, 15);
    EXPECT_NEAR(a.gain, fine.gain, 0.15);
    EXPECT_NEAR(a.frontToBack, fine.frontToBack, 1);
    EXPECT_NEAR(a.r, fine.r, 3);
    EXPECT_NEAR(a.x, fine.x, 3);
    EXPECT_NEAR(a.eWidth, fine.eWidth, 1);
    EXPECT_NEAR(a.hWidth, fine.hWidth, 1);
    // Measured: gain within 0.1 dB, R 0.8 to 3.6 ohms above, X 3.7 to 6.9
    // below (the taper correction's resonance some 0.1 MHz apart).
    const TaperedFigures u = momFigures(uniform, n, f, 7);
    EXPECT_NEAR(a.gain, u.gain, 0.15);
    EXPECT_NEAR(a.r, u.r + 2.3, 2);
    EXPECT_NEAR(a.x, u.x - 5.3, 2.5);
    const engine::Analysis emf = engine::analyseModel({engine::AnalysisModel::emf}, tubes, n, f);
    const engine::Analysis emfUniform = engine::analyseModel({engine::AnalysisModel::emf}, uniform, n, f);
    EXPECT_EQ(emf.feedResistance, emfUniform.feedResistance);
    EXPECT_EQ(emf.feedReactance, emfUniform.feedReactance);
    EXPECT_EQ(emf.gainDbi, emfUniform.gainDbi);
  }
}

// NEC-2 with every tube its own wire does not meet the method tube by tube:
// its thin-wire kernel is known to mishandle a step in radius, making a
// stepped element act longer than it is, and its figures move further as its
// segments shorten (where on a wire of one radius they settle). The bounds
// hold the differences measured when the fixture was recorded, so that a
// change to either side shows: NEC-2's reactance 15 to 28 ohms higher, its
// resistance 8 to 13 lower, its gain 0.3 to 0.7 dB higher.
TEST(TaperedBeam, Nec2TubeByTubeStaysWhereItWasAgainstTheMethod) {
  const std::filesystem::path source(LOBECAD_SOURCE_DIR);
  const engine::BeamDescription beam = readYagiFile(fileText(source / "examples/T3EL20M.yagi"));
  const engine::ElementGeometry geometry = engine::beamGeometry(beam);
  const int n = static_cast<int>(beam.elements.size());
  const std::vector<TaperedPoint> points = necTubeByTube();
  ASSERT_EQ(points.size(), 3U);
  for (const TaperedPoint& nec : points) {
    SCOPED_TRACE(nec.f);
    const TaperedFigures mom = momFigures(geometry, n, nec.f, 0);
    EXPECT_NEAR(nec.x - mom.x, 21.5, 8);
    EXPECT_NEAR(nec.r - mom.r, -10.5, 4);
    EXPECT_NEAR(nec.gain - mom.gain, 0.5, 0.3);
  }
}

}  // namespace
}  // namespace lobecad::formats
