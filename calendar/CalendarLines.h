#pragma once

#include <QByteArray>
#include <QString>

// A calendar file's bytes made ready for the library's parser: line ends made
// LF whatever the file used (CR LF, LF or CR alone), folded lines joined again
// before the text is decoded (a fold may fall inside a multi-byte character),
// and a NUL byte, which would cut the library's line short, kept as a mark the
// import recognises. Nesting deeper than any real calendar uses is refused
// before the library sees it: it frees components recursively.
struct CalendarLines {
    QByteArray text;     // LF line ends, unfolded
    QString problem;     // why the file cannot be read at all; empty when it can
    int eventBegins = 0; // lines that begin an event, a to-do or a journal entry
};
CalendarLines calendarLinesOf(const QByteArray &bytes);

// What a NUL byte of the file becomes (U+FDD0, a character no text holds).
inline constexpr char16_t kNulMark = 0xFDD0;
// The deepest nesting of components read: a calendar, an event, an alarm is 3.
inline constexpr int kDeepestNesting = 16;
