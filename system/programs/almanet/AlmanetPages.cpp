/*
 * Finds a page name by its code in kAlmanetPages, falling back to the entry coded
 * kAlmanetDefaultPage.
 */
#include "almanet/AlmanetPages.h"

#include <contracts/Almanet.h>

namespace platform::almanet {

std::u16string_view PageName(WPARAM code) {
  const AlmanetPage* fallback = nullptr;
  for (const AlmanetPage& page : kAlmanetPages) {
    if (page.code == code) return page.name;
    if (page.code == kAlmanetDefaultPage) fallback = &page;
  }
  return fallback->name;
}

}  // namespace platform::almanet
