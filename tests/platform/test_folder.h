#pragma once
// A fresh folder for a file-system test, removed with its contents afterwards,
// also where a test took away the owner's rights.
#include "platform/host_file.h"

namespace lobecad::platform::test {

using Folder = platform::TemporaryFolder;

}  // namespace lobecad::platform::test
