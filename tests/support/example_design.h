#pragma once
// The repository's example designs as the screens load them: read, their unit
// code applied, converted to metres.
#include <gtest/gtest.h>

#include <string>

#include "engine/design.h"
#include "formats/design_file.h"
#include "support/file_bytes.h"

namespace lobecad::testsupport {

struct ExampleDesign {
  engine::DesignTable design;
  engine::ElementGeometry geometry;
  int count() const { return design.elementCount; }
};

inline ExampleDesign loadExample(const std::string& name) {
  ExampleDesign e;
  formats::readDesignFile(exampleBytes(name), e.design);
  EXPECT_TRUE(e.design.applyUnitCode()) << name;
  e.design.toGeometry(e.geometry);
  return e;
}

}  // namespace lobecad::testsupport
