#include "platform/SystemInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace {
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

QString windowsVersionName(float v)
{
    // Exact comparisons are intended: the number is either one of these values or not.
    if (v == 4.0f)
        return QStringLiteral("WINNT");
    if (v == 4.1f)
        return QStringLiteral("WIN98");
    if (v == 4.9f)
        return QStringLiteral("WINME");
    if (v == 5.0f)
        return QStringLiteral("WIN2000");
    if (v == 5.1f)
        return QStringLiteral("WINXP");
    if (v > 5.1f)
        return QStringLiteral("WINXP/更高版本");
    return {};
}

int workAreaWidthTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() * twipsPerPixel : 0;
}

} // namespace SystemInfo
