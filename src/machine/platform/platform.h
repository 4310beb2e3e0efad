#pragma once
// Everything the program needs from the machine, handed to every screen.
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/graphics_screen.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/sound.h"
#include "platform/text_screen.h"

namespace lobecad::platform {

struct Platform {
  TextScreen& screen;
  GraphicsScreen& graphics;
  Keyboard& keyboard;
  Sound& sound;
  Clock& clock;
  Printer& printer;
  FileSystem& files;
};

}  // namespace lobecad::platform
