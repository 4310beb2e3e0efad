// The design rescued when the session is ended from outside.
#include "files/rescue_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "headless/headless_platform.h"
#include "support/file_bytes.h"
#include "support/unprivileged.h"

namespace lobecad::files {
namespace {

namespace fs = std::filesystem;

// Small enough to check its file by eye: the count and unit come first, then both lengths, both
// spacings and both diameters.
engine::DesignTable twoElements() {
  engine::DesignTable d;
  d.elementCount = 2;
  d.unitCode = "M";
  d.text(1, engine::DesignColumn::length) = "10.6";
  d.text(2, engine::DesignColumn::length) = "10.1";
  d.text(1, engine::DesignColumn::spacing) = "0";
  d.text(2, engine::DesignColumn::spacing) = "2.5";
  d.text(1, engine::DesignColumn::diameter) = "2.2225";
  d.text(2, engine::DesignColumn::diameter) = "2.2225";
  return d;
}

// The second argument is the design as last kept, or nullopt if there is none. An empty table
// needs no rescue even then, and a change that would not reach the file does not count.
TEST(Rescue, OnlyADesignThatDiffersFromTheOneKept) {
  const engine::DesignTable design = twoElements();
  engine::DesignTable changed = design;
  changed.text(2, engine::DesignColumn::length) = "10.2";
  engine::DesignTable relabelled = design;
  relabelled.lengthUnitLabel = "M";  // not part of the file
  EXPECT_FALSE(needsRescue(engine::DesignTable{}, std::nullopt)) << "nothing typed yet";
  EXPECT_TRUE(needsRescue(design, std::nullopt)) << "never saved";
  EXPECT_FALSE(needsRescue(design, design));
  EXPECT_FALSE(needsRescue(relabelled, design));
  EXPECT_TRUE(needsRescue(changed, design));
}

TEST(Rescue, TheNextFreeNameInTheCurrentDirectory) {
  headless::TempDirectory dir;
  fs::create_directory(dir.path() / "WORK");
  { std::ofstream(dir.path() / "WORK" / "Rescue1.inp") << "taken"; }
  // Rescue1.inp is spelt in mixed case on purpose: names are matched without regard to case, so
  // number 1 counts as taken and the design goes to RESCUE2.INP.
  platform::FileSystem files(dir.path(), dir.path());
  const core::CalendarTime when{2026, 12, 24, 3, 0, 0};
  const std::string said = rescueDesign(files, "C:\\WORK", twoElements(), std::nullopt, when);
  EXPECT_NE(said.find("C:\\WORK\\RESCUE2.INP"), std::string::npos) << said;
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "WORK" / "Rescue1.inp"), "taken");
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "WORK" / "RESCUE2.INP"),
            " 2\r\nM\r\n10.6\r\n10.1\r\n0\r\n2.5\r\n2.2225\r\n2.2225\r\nBEAMDAT FILE\r\n12-24-2026\r\n");
  // An ordinary design file, listed by the picker.
  const auto listed = files.listDesignFiles("C:\\WORK");
  // The picker's form pads the name to eight characters, hence the blank before the dot.
  EXPECT_NE(std::find(listed.begin(), listed.end(), "RESCUE2 .INP"), listed.end());
  // An unchanged design gives an empty message.
  EXPECT_EQ(rescueDesign(files, "C:\\WORK", twoElements(), twoElements(), when), "");
}

TEST(Rescue, WhenNoFileCanBeWrittenTheDesignIsInTheMessage) {
  headless::TempDirectory dir;
  // Root ignores permission bits, so the write is tried as an ordinary user. That user must own
  // the folder to be able to read it once the other permissions are gone.
  testsupport::giveToNobody(dir.path());
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::optional<std::string> said = testsupport::runAsNobody([&] {
    platform::FileSystem files(dir.path(), dir.path());
    return rescueDesign(files, "C:\\", twoElements(), std::nullopt, {});
  });
  // Restored before the skip, because the temporary folder has to be removable on either way out.
  fs::permissions(dir.path(), fs::perms::owner_all);
  if (!said) GTEST_SKIP() << "cannot switch to an ordinary user";
  EXPECT_NE(said->find("could not be written"), std::string::npos) << *said;
  // With no file to fall back on, the message carries the design's own file text, so it can still
  // be recovered.
  EXPECT_NE(said->find(" 2\r\nM\r\n10.6\r\n"), std::string::npos) << *said;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Rescue, WhenEveryNameIsTakenTheDesignIsInTheMessage) {
  headless::TempDirectory dir;
  // Takes all the names from 1 to 99. Each file holds its own number, so the "7" read back at the
  // end shows that RESCUE7.INP was not overwritten.
  for (int n = 1; n <= 99; ++n) std::ofstream(dir.path() / ("RESCUE" + std::to_string(n) + ".INP")) << n;
  platform::FileSystem files(dir.path(), dir.path());
  const std::string said = rescueDesign(files, "C:\\", twoElements(), std::nullopt, {});
  EXPECT_NE(said.find("RESCUE99.INP is taken"), std::string::npos) << said;
  EXPECT_NE(said.find(" 2\r\nM\r\n10.6\r\n"), std::string::npos) << said;
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "RESCUE7.INP"), "7");
}

}  // namespace
}  // namespace lobecad::files
