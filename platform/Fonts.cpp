#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QString systemName = QStringLiteral("System");
const QString songtiName = QStringLiteral("宋体");
const QString sansCjk = QStringLiteral("Noto Sans CJK SC");
const QString serifCjk = QStringLiteral("Noto Serif CJK SC");

// Song is a serif face: prefer the serif CJK font and fall back to the sans one.
QStringList candidatesFor(const QString &oldName)
{
    if (oldName.compare(systemName, Qt::CaseInsensitive) == 0)
        return {sansCjk, serifCjk};
    if (oldName == songtiName || oldName.compare(QLatin1String("SimSun"), Qt::CaseInsensitive) == 0)
        return {serifCjk, sansCjk};
    return {};
}

} // namespace

QString installedFamilyFor(const QString &oldName)
{
    const QStringList candidates = candidatesFor(oldName);
    if (candidates.isEmpty())
        return oldName;
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : candidates) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    // Nothing installed: let the substitution list and the system's own matching decide.
    return candidates.first();
}

void installFontSubstitutions()
{
    for (const QString &oldName : {systemName, songtiName, QStringLiteral("SimSun")})
        QFont::insertSubstitutions(oldName, candidatesFor(oldName));
}

QFont programFont(const QString &oldName, int pointSize, bool bold)
{
    QFont font(installedFamilyFor(oldName));
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}
