#pragma once
// The gallery's scenes: each shows controls in their states on the screen
// and calls capture once the screen shows what it should. A new control
// gets a new entry in the table (GalleryScenes.cpp) and, if it needs one, a
// dialog in Gallery.rc.

#include <functional>
#include <span>

namespace platform::gallery {

using Capture = std::function<void()>;

struct GalleryScene {
  const char* name;  // the screenshot's file name, before "-96.png"
  void (*show)(const Capture& capture);
};

std::span<const GalleryScene> Scenes();

}  // namespace platform::gallery
