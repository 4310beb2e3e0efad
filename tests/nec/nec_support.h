#pragma once
// The examples as the NEC-2 tests use them, and a check that a call fails
// with a NecError of one kind whose message holds a text.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/design.h"
#include "formats/design_file.h"
#include "nec/nec_error.h"

namespace lobecad::nec::test {

struct Example {
  engine::AntennaDesign design;
  engine::ElementGeometry geometry;
  int count() const { return design.elementCount; }
};

inline Example loadExample(const std::string& name) {
  std::ifstream in(std::string(LOBECAD_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Example e;
  formats::readDesignFile(bytes, e.design);
  formats::applyUnitCode(e.design);
  engine::convertDesign(e.design, e.geometry);
  return e;
}

inline ::testing::AssertionResult failsWith(const std::function<void()>& call, NecFailure failure,
                                            const std::string& text) {
  try {
    call();
  } catch (const NecError& e) {
    if (e.failure() == failure && std::string(e.what()).find(text) != std::string::npos) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "failed (" << static_cast<int>(e.failure()) << ") with: " << e.what();
  }
  return ::testing::AssertionFailure() << "did not fail; expected \"" << text << "\"";
}

}  // namespace lobecad::nec::test
