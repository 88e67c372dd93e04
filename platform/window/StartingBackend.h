#pragma once
// The back end a process starts with: the device of this process's link
// connection when it has one, else a screen of its own.

#include <memory>

#include "window/WindowBackend.h"

namespace platform {

std::shared_ptr<WindowBackend> StartingBackend();

}  // namespace platform
