#pragma once

namespace platform {

// Whether a host call may follow a symbolic link at the end of its path.
// Only the device root and the cards' folders, which the host's user names
// and may place behind a link, are ever reached through one.
enum class LinkAtEnd { NotFollowed, Followed };

}  // namespace platform
