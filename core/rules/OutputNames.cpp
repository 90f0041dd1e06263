/*
 * Builds the output file names and the save dialog's choices from the reference date and the
 * period text. Each name passes through plainFileName, so the typed period text cannot add a
 * separator, a control character or excess length. The filter list offered and saveKindFor both
 * use chartAllowedForRows on the same row count, so a chosen filter index maps back onto the list
 * that was shown.
 */
#include "core/rules/OutputNames.h"

#include "core/rules/ChartLimits.h"

namespace OutputNames {

namespace {

bool breaksFileName(char16_t c)
{
    return c == u'/' || c < 0x20 || c == 0x7F;
}

} // namespace

QString plainFileName(QStringView name)
{
    QString out;
    out.reserve(qMin(name.size(), kMaxBaseNameLength));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // A valid pair is copied whole and only if both units fit: with 79 units already kept, 79
        // + 2 > 80 ends the loop before the pair.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            if (out.size() + 2 > kMaxBaseNameLength)
                break;
            out.append(name[i]);
            out.append(name[++i]);
            continue;
        }
        if (out.size() + 1 > kMaxBaseNameLength)
            break;
        out.append(breaksFileName(c) || QChar::isSurrogate(c) ? QChar(u'_') : name[i]);
    }
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return kFallbackBaseName;
    return out;
}

QString chartPictureFileName(QDate reference, const QString &periodText)
{
    return plainFileName(QStringLiteral("%1-%2").arg(reference.month()).arg(reference.day()) + periodText) +
           QStringLiteral(".bmp");
}

QString saveDefaultFileName(QDate reference, const QString &periodText)
{
    return plainFileName(QStringLiteral("Tavrel%1月%2日").arg(reference.month()).arg(reference.day()) + periodText);
}

QString saveFilterList(int gridRows)
{
    return chartAllowedForRows(gridRows) ? kImageAndTableFilters : kTableOnlyFilters;
}

QStringList qtNameFilters(QStringView filterList)
{
    const QList<QStringView> parts = filterList.split(u'|');
    QStringList filters;
    // Parts alternate name, patterns, so i steps by two and needs i + 1; "表格(* .csv)|*.csv" gives
    // one filter, "表格(* .csv) (*.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QStringView pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns.append(pattern.trimmed().toString());
        filters.append(parts[i].toString() + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

SaveKind saveKindFor(int gridRows, int filterIndex)
{
    return chartAllowedForRows(gridRows) && filterIndex == 0 ? SaveKind::Image : SaveKind::Table;
}

QString withSaveExtension(const QString &path, SaveKind kind)
{
    const QString extension = kind == SaveKind::Image ? QStringLiteral("bmp") : QStringLiteral("csv");
    // With no '/' lastIndexOf gives -1, so mid(0) takes the whole path as the name.
    const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    if (name.size() >= 4 && name[name.size() - 4] == u'.')
        return path.left(path.size() - 3) + extension;
    return path + u'.' + extension;
}

} // namespace OutputNames
