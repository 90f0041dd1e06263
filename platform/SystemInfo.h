#pragma once

#include <QString>

namespace SystemInfo {

// The name of the running system for the About window's version label, as a user
// would recognise it ("Debian GNU/Linux 12 (bookworm)"); the kernel type when the
// system gives no readable name.
QString operatingSystemName();

// The name the program gives a Windows version number v (major.minor): 4.0 WINNT,
// 4.1 WIN98, 4.9 WINME, 5.0 WIN2000, 5.1 WINXP, above 5.1 "WINXP/更高版本", anything
// else empty. Compared in single precision.
QString windowsVersionName(float v);

// The width of the primary screen's work area (without panels) in twips; 0 without a screen.
int workAreaWidthTwips();

} // namespace SystemInfo
