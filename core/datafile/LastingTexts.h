#pragma once

#include <QByteArrayView>
#include <QString>

// Short texts that recur in every data file (date rules, times, reminder
// settings), kept for the whole run of the program once seen. A string of a
// kept text refers to it without a reference count (as a string literal does),
// so copying and dropping it costs nothing however many rows share it. A
// limited number of texts is kept; beyond that, texts are decoded as usual.
namespace LastingTexts {
// The longest field kept, in bytes.
inline constexpr qsizetype kLongest = 24;
// The text of these GBK bytes; *clean becomes false when they are not valid GBK.
QString decode(QByteArrayView raw, bool *clean);
} // namespace LastingTexts
