#pragma once

#include <QStringView>
#include <cstring>

// Exact comparison of texts, unit by unit. Qt's own operators go through a
// general comparison; these run on every record of the file, so keep them plain.
inline bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0;
}

inline bool startsWithText(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && sameText(text.left(prefix.size()), prefix);
}
