#pragma once
// Which locale data answers a call: the owner's, resolved once per device
// root (per DeviceRoot generation), or the locale an LCID names. Data is
// read from ICU once per locale and shared; every function is thread-safe.

#include <memory>

#include "base/Result.h"
#include "locale/LocaleData.h"
#include "platform/Locale.h"

namespace platform {

// The owner's locale data. A locale that cannot be used was replaced by
// en_US when the root was read, with one diagnostic line on the platform's
// debug output. Fails only when ICU has no data even for en_US.
Result<std::shared_ptr<const LocaleData>> OwnerLocaleData();

// The data for lcid: LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and
// LOCALE_NEUTRAL are the owner's; other LCIDs are looked up in ICU. Fails
// with ERROR_INVALID_PARAMETER for an LCID ICU knows no locale for.
Result<std::shared_ptr<const LocaleData>> LocaleDataForLcid(LCID lcid);

}  // namespace platform
