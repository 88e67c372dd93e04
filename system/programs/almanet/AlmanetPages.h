#pragma once
// The pages of the Almanet stand-in, by the codes the launcher posts.

#include <string_view>

#include "platform/Types.h"

namespace platform::almanet {

// The name of the page a code asks for; a code that names no page asks for
// the first weather page.
std::u16string_view PageName(WPARAM code);

}  // namespace platform::almanet
