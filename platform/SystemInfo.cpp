/*
 * Reads the running system's readable product name, falling back to the kernel type, and converts
 * the primary screen's usable width from pixels to twips.
 */
#include "platform/SystemInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace {
// Fifteen twips per pixel, so a 1280-pixel work area gives 19200.
constexpr int twipsPerPixel = 15;
}

namespace SystemInfo {

QString operatingSystemName()
{
    const QString pretty = QSysInfo::prettyProductName().trimmed();
    if (!pretty.isEmpty() && pretty != QLatin1String("unknown"))
        return pretty;
    return QSysInfo::kernelType();
}

int workAreaWidthTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() * twipsPerPixel : 0;
}

} // namespace SystemInfo
