#pragma once
// `card`: the storage cards of device.ini's [storage] section. `card` lists
// each cardN key with the name the device shows it under, its host folder
// and whether that folder is there; `card insert HOSTFOLDER` writes an
// existing absolute folder to the first free key; `card eject NAME-OR-KEY`
// removes a key ("Storage Card2", "card3" or "3"). device.ini keeps every
// other line and is written aside and renamed over; a running device
// follows the file at its next look.

#include <span>
#include <string>

namespace platform::cli {

int RunCard(std::span<const std::string> args);

}  // namespace platform::cli
