#pragma once

#include <QString>

namespace SystemInfo {

// The name of the running system for the About window's version label, as a user
// would recognise it ("Debian GNU/Linux 12 (bookworm)"); the kernel type when the
// system gives no readable name.
QString operatingSystemName();

// The width of the primary screen's work area (without panels) in twips; 0 without a screen.
int workAreaWidthTwips();

} // namespace SystemInfo
