/*
 * Maps the font names the program asks for to installed Noto CJK faces and sizes them in pixels.
 * candidatesFor is the single table: "System" and Song/SimSun get ordered Noto lists, and any
 * other name gets none, so it is kept as it is. installedFamilyFor, installFontSubstitutions,
 * programFont and styleSheetFont all read this table, so QFont and style sheets resolve alike.
 * preferSimplifiedChineseGlyphs separately makes fontconfig rank Simplified Chinese first.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fontconfig/fontconfig.h>

namespace {

const QString systemName = QStringLiteral("System");
const QString songtiName = QStringLiteral("宋体");
const QString sansCjk = QStringLiteral("Noto Sans CJK SC");
const QString monoCjk = QStringLiteral("Noto Sans Mono CJK SC");
const QString serifCjk = QStringLiteral("Noto Serif CJK SC");

bool isSystem(const QString &oldName)
{
    return oldName.compare(systemName, Qt::CaseInsensitive) == 0;
}

// "System" had narrow Latin letters beside full-width Chinese ones: the monospaced
// CJK face has the same proportions. Song is a serif face: prefer the serif CJK
// font. Each falls back to the other Noto faces.
QStringList candidatesFor(const QString &oldName)
{
    if (isSystem(oldName))
        return {monoCjk, sansCjk, serifCjk};
    // Song is matched exactly and SimSun without regard to case. Song faces get no monospaced
    // candidate.
    if (oldName == songtiName || oldName.compare(QLatin1String("SimSun"), Qt::CaseInsensitive) == 0)
        return {serifCjk, sansCjk};
    return {};
}

} // namespace

bool preferSimplifiedChineseGlyphs()
{
    static const char kSimplifiedChinese[] = "zh-cn";
    // Both whether FC_LANG was set and its value are kept, so an unset variable is unset again
    // afterwards rather than left empty.
    const bool hadOwn = qEnvironmentVariableIsSet("FC_LANG");
    const QByteArray own = qgetenv("FC_LANG");
    qputenv("FC_LANG", kSimplifiedChinese);
    // Fontconfig reads its default languages here, once, and keeps them.
    FcStrSet *languages = FcGetDefaultLangs();
    // The environment gets the user's own value back, while fontconfig keeps the zh-cn list it has
    // just read.
    if (hadOwn)
        qputenv("FC_LANG", own);
    else
        qunsetenv("FC_LANG");
    if (!languages)
        return false;
    FcStrList *list = FcStrListCreate(languages);
    const FcChar8 *first = list ? FcStrListNext(list) : nullptr;
    // True only when zh-cn comes first. It is false when fontconfig returns another language
    // first, for example when it had read its defaults before this call.
    const bool chineseFirst = first && std::strcmp(reinterpret_cast<const char *>(first), kSimplifiedChinese) == 0;
    if (list)
        FcStrListDone(list);
    // Both the list and the set are released on every path once they were created.
    FcStrSetDestroy(languages);
    return chineseFirst;
}

QString installedFamilyFor(const QString &oldName)
{
    const QStringList candidates = candidatesFor(oldName);
    if (candidates.isEmpty())
        return oldName;
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : candidates) {
        // Candidates are tried in table order and compared without case, so the first installed
        // face wins.
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    // Nothing installed: let the substitution list and the system's own matching decide.
    return candidates.first();
}

void installFontSubstitutions()
{
    // Substitutions cover only these three names. For each one, Qt falls back through the same
    // ordered list.
    for (const QString &oldName : {systemName, songtiName, QStringLiteral("SimSun")})
        QFont::insertSubstitutions(oldName, candidatesFor(oldName));
}

int pixelSizeFor(const QString &oldName, int pointSize)
{
    if (pointSize <= 0)
        return 0;
    // Points become pixels at 96 per inch, then "System" is scaled by 7/8. For example, 9 pt gives
    // 12 px, and for System 10.5, which rounds to 11. Any positive size gives at least 1 px.
    const double nominal = pointSize * 96.0 / 72.0;
    return std::max(1, static_cast<int>(std::lround(isSystem(oldName) ? nominal * 7.0 / 8.0 : nominal)));
}

QFont programFont(const QString &oldName, int pointSize, bool bold)
{
    QFont font(installedFamilyFor(oldName));
    // A size of zero or less leaves QFont's default size unchanged.
    if (const int pixels = pixelSizeFor(oldName, pointSize))
        font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString styleSheetFont(const QString &oldName, int pointSize, bool bold)
{
    QString value = bold ? QStringLiteral("bold ") : QString();
    if (const int pixels = pixelSizeFor(oldName, pointSize))
        value += QStringLiteral("%1px ").arg(pixels);
    // The family is quoted because the Noto names contain spaces. For example, bold 9 pt "System"
    // gives bold 11px "Noto Sans Mono CJK SC" when that face is installed.
    return value + QLatin1Char('"') + installedFamilyFor(oldName) + QLatin1Char('"');
}
