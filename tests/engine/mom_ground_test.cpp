// The method of moments over ground: the reflection coefficients' limits, the
// image blocks as copies of ordinary ones, the far field's two forms, and the
// incremental context with the ground's blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/analysis_model.h"
#include "engine/mom_method.h"

namespace lobecad::engine {
namespace {

// The example 3EL20M.INP in metres.
struct ThreeElements {
  ElementGeometry geometry;
  ThreeElements() {
    const double half[] = {5.375148, 5.085588, 4.89204};
    const double position[] = {0, 3.16992, 6.33984};
    for (int e = 1; e <= 3; ++e) {
      geometry.halfLength[e] = half[e - 1];
      geometry.radius[e] = 0.0127;
      geometry.position[e] = position[e - 1];
    }
  }
};

TEST(MomGround, ReflectionCoefficientsMeetTheirLimits) {
  const MomGround perfect = momGround(true, 10, 0, 1, 14);
  const MomGround average = momGround(false, 10, 0.005, 13, 14);
  EXPECT_EQ(momReflectionHorizontal(perfect, 0.3).re, -1);
  EXPECT_EQ(momReflectionVertical(perfect, 0.3).re, 1);
  // At grazing incidence every real ground reflects both polarisations as -1.
  for (const Complex r : {momReflectionHorizontal(average, 0), momReflectionVertical(average, 0)}) {
    EXPECT_NEAR(r.re, -1, 1e-12);
    EXPECT_NEAR(r.im, 0, 1e-12);
  }
  // At normal incidence the two are one coefficient (of E and of H).
  const Complex h = momReflectionHorizontal(average, 1);
  const Complex v = momReflectionVertical(average, 1);
  EXPECT_NEAR(h.re, -v.re, 1e-12);
  EXPECT_NEAR(h.im, -v.im, 1e-12);
  EXPECT_LT(std::hypot(h.re, h.im), 1);
  // Sea water is nearly a perfect conductor for horizontal polarisation.
  const Complex sea = momReflectionHorizontal(momGround(false, 10, 5, 81, 14), 0.5);
  EXPECT_NEAR(sea.re, -1, 0.02);
  // The pair coefficient: -1 on perfect ground, the normal-incidence one for
  // elements far above real ground.
  const MomElement e = momElement(5, 0.01, 0, 7, momWaveNumber(14));
  EXPECT_EQ(momImageCoefficient(perfect, e, e).re, -1);
  const Complex high = momImageCoefficient(momGround(false, 5000, 0.005, 13, 14), e, e);
  EXPECT_NEAR(high.re, h.re, 1e-4);
  EXPECT_NEAR(high.im, h.im, 1e-4);
}

TEST(MomGround, RefusesImpossibleGrounds) {
  EXPECT_THROW(momGround(true, 0, 0, 1, 14), core::RuntimeError);
  EXPECT_THROW(momGround(false, 10, -1, 13, 14), core::RuntimeError);
  EXPECT_THROW(momGround(false, 10, 0.005, 0.5, 14), core::RuntimeError);
  const MomElement e = momElement(5, 0.01, 0, 7, momWaveNumber(14));
  Complex block[16]{};
  EXPECT_THROW(momAddCopyBlock(e, e, 0, {1, 0}, momWaveNumber(14), block), core::RuntimeError);
  const ThreeElements d;
  ModelOptions emf(AnalysisModel::emf, 0);
  emf.ground.kind = GroundKind::perfect;
  emf.ground.heightM = 10;
  EXPECT_THROW(analyseModel(emf, d.geometry, 3, 14.175), std::invalid_argument);
  EXPECT_THROW(groundFigures(ModelOptions{}, d.geometry, 3, 14.175), std::invalid_argument);
}

// A copy at a distance is the block of an element standing there: what a
// stacked array's second beam would use.
TEST(MomGround, CopyBlockIsThePairBlockAtThatDistance) {
  const double k = momWaveNumber(144);
  for (MomSpacing spacing : {MomSpacing::equal, MomSpacing::towardsEnds}) {
    const MomElement p = momElement(0.5, 0.003, 0, 7, k, spacing);
    const MomElement q = momElement(0.47, 0.003, 0.4, 7, k, MomSpacing::towardsEnds);
    const MomElement pThere = momElement(0.5, 0.003, 0.9, 7, k, spacing);
    const int units = momUnknowns(7);
    for (const auto& [source, there, distance] : {std::tuple{&q, &q, 0.4}, std::tuple{&p, &pThere, 0.9}}) {
      std::vector<Complex> pair(static_cast<std::size_t>(units * units));
      std::vector<Complex> copy(pair.size());
      momPairBlock(p, *there, false, k, pair.data());
      momAddCopyBlock(p, *source, distance, {1, 0}, k, copy.data());
      for (std::size_t i = 0; i < pair.size(); ++i) {
        EXPECT_NEAR(copy[i].re, pair[i].re, 1e-9 * (1 + std::fabs(pair[i].re)));
        EXPECT_NEAR(copy[i].im, pair[i].im, 1e-9 * (1 + std::fabs(pair[i].im)));
      }
    }
  }
}

// The pair and its copy in one equal the two blocks added, near (the copy's
// terms in closed form) and far (interpolated), for self blocks of both
// spacings and for a pair, from one to fifteen basis functions.
TEST(MomGround, PairWithCopyIsThePairPlusTheCopy) {
  const double k = momWaveNumber(144);
  const Complex coefficient{-0.7, 0.2};
  for (int basis : {1, 7, 15}) {
    const MomElement equal = momElement(0.5, 0.003, 0, basis, k);
    const MomElement ends = momElement(0.5, 0.003, 0, basis, k, MomSpacing::towardsEnds);
    const MomElement other = momElement(0.47, 0.003, 0.4, basis, k, MomSpacing::towardsEnds);
    for (const auto& [p, q] : {std::pair{&equal, &equal}, std::pair{&ends, &ends}, std::pair{&ends, &other}}) {
      const bool self = p == q;
      const double largestOffset = p->halfLength + q->halfLength;
      for (double times : {1.0, 1.99, 2.0, 3.0, 8.0, 40.0, 1000.0}) {
        SCOPED_TRACE(testing::Message() << "basis " << basis << " self " << self << " distance " << times);
        const int units = momUnknowns(basis);
        std::vector<Complex> sum(static_cast<std::size_t>(units * units));
        std::vector<Complex> copy(sum.size());
        std::vector<Complex> together(sum.size());
        momPairBlock(*p, *q, self, k, sum.data());
        momAddCopyBlock(*p, *q, times * largestOffset, coefficient, k, sum.data());
        momAddCopyBlock(*p, *q, times * largestOffset, coefficient, k, copy.data());
        momPairBlockWithCopy(*p, *q, self, times * largestOffset, coefficient, k, together.data());
        // Against the copy's own size, and the rounding of the whole block.
        double copySize = 0;
        double blockSize = 0;
        for (std::size_t i = 0; i < sum.size(); ++i) {
          copySize = std::max(copySize, std::hypot(copy[i].re, copy[i].im));
          blockSize = std::max(blockSize, std::hypot(sum[i].re, sum[i].im));
        }
        for (std::size_t i = 0; i < sum.size(); ++i) {
          EXPECT_LT(std::hypot(together[i].re - sum[i].re, together[i].im - sum[i].im),
                    1e-9 * copySize + 1e-10 * blockSize);
        }
      }
    }
  }
  const MomElement e = momElement(0.5, 0.003, 0, 7, k);
  Complex block[16]{};
  EXPECT_THROW(momPairBlockWithCopy(e, e, true, 0, coefficient, k, block), core::RuntimeError);
  EXPECT_THROW(momPairBlockWithCopy(e, e, false, 1, coefficient, k, block), core::RuntimeError);
}

ModelOptions overGround(GroundKind kind, double height) {
  ModelOptions o;
  o.ground.kind = kind;
  o.ground.heightM = height;
  o.ground.conductivity = 0.005;
  o.ground.permittivity = 13;
  return o;
}

TEST(MomGround, FarAboveTheGroundTheFeedImpedanceIsFreeSpaces) {
  const ThreeElements d;
  const Analysis free = analyseModel(ModelOptions{}, d.geometry, 3, 14.175);
  const Analysis high = analyseModel(overGround(GroundKind::perfect, 3000), d.geometry, 3, 14.175);
  EXPECT_NEAR(high.feedResistance, free.feedResistance, 0.1);
  EXPECT_NEAR(high.feedReactance, free.feedReactance, 0.1);
  EXPECT_EQ(free.takeOffDeg, 0);
  EXPECT_GT(high.takeOffDeg, 0);
}

TEST(MomGround, ElevationGainIsTheGeneralFieldInTheBoomsPlane) {
  const ThreeElements d;
  for (GroundKind kind : {GroundKind::perfect, GroundKind::real}) {
    const ModelOptions o = overGround(kind, 12);
    const std::unique_ptr<GroundPattern> field = groundFarField(o, d.geometry, 3, 14.175);
    const GroundFigures f = groundFigures(o, d.geometry, 3, 14.175);
    // The peak is the take-off angle's gain, and nothing in the plane beats it.
    EXPECT_NEAR(10 * std::log10(field->gain(f.takeOffDeg, 0)), f.gainDbi, 1e-9);
    for (double e = 1; e < 90; e += 1) EXPECT_LE(field->gain(e, 0), field->gain(f.takeOffDeg, 0) * (1 + 1e-9));
    // Backward at the take-off angle gives F/B.
    EXPECT_NEAR(10 * std::log10(field->gain(f.takeOffDeg, 0) / field->gain(f.takeOffDeg, 180)), f.frontToBackDb, 1e-9);
    // On the horizon the direct and the reflected wave cancel.
    EXPECT_LT(field->gain(0, 0), 1e-20);
    // The azimuth pattern is even about the boom.
    EXPECT_NEAR(field->gain(f.takeOffDeg, 40), field->gain(f.takeOffDeg, -40), 1e-12);
  }
}

TEST(MomGround, TheContextRecomputesTheImagesOfWhatChanged) {
  ThreeElements d;
  const ModelOptions o = overGround(GroundKind::real, 15);
  ModelContext context(o);
  (void)context.analyse(d.geometry, 3, 14.175);
  d.geometry.halfLength[3] *= 0.98;
  d.geometry.position[2] += 0.1;
  const Analysis incremental = context.analyse(d.geometry, 3, 14.175);
  const Analysis fresh = analyseModel(o, d.geometry, 3, 14.175);
  EXPECT_DOUBLE_EQ(incremental.feedResistance, fresh.feedResistance);
  EXPECT_DOUBLE_EQ(incremental.feedReactance, fresh.feedReactance);
  EXPECT_DOUBLE_EQ(incremental.gainDbi, fresh.gainDbi);
  EXPECT_DOUBLE_EQ(incremental.takeOffDeg, fresh.takeOffDeg);
}

}  // namespace
}  // namespace lobecad::engine
