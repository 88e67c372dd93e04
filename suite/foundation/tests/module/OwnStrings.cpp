// A module with the foundation compiled in and a string table of its own,
// whose strings share their ids with strings of the test program.
#include <platform/Modules.h>

#include <algorithm>

#include "foundation/CNibResString.h"
#include "foundation/CNibString.h"

// Copies the module's string id into buffer through CNibResString; the
// number of characters, or -1 when the load failed.
VOLTORA_EXPORT int OwnString(UINT id, WCHAR* buffer, int capacity) {
  CNibResString text(id);
  if (text.text == nullptr || capacity <= 0) return -1;
  int length = 0;
  while (text.text[length] != u'\0' && length + 1 < capacity) {
    buffer[length] = text.text[length];
    ++length;
  }
  buffer[length] = u'\0';
  return length;
}

namespace {

// The module's copy of the foundation keeps a string singleton of its own;
// it goes when the module is unloaded.
struct ReleaseStrings {
  ~ReleaseStrings() { CNibString::DeleteInstance(); }
} releaseStrings;

}  // namespace
