#pragma once

#include "core/datafile/Gbk.h"

#include <QByteArrayView>
#include <QStringView>
#include <array>

// Taking the data file apart line by line, at byte level. The bytes 0x22, 0x2C,
// 0x0A and 0x0D never occur inside a GBK double-byte character, so quotes,
// commas and line ends can be found without decoding.

// How one line (without its CR LF) came apart.
struct LineFields {
    std::array<QByteArrayView, 4> fields; // the first four fields' bytes, quotes removed
    int count = 0;                        // how many fields the line holds (may exceed four)
    bool blank = false;                   // nothing but blanks: skipped without remark
    bool torn = false;                    // a quoted field has no closing quote
    bool stray = false;                   // bytes other than blanks between a closing quote and the comma

    // Four fields make a record; more than four give their first four.
    bool hasRecord() const { return !blank && !torn && count >= 4; }
    // A line exactly as this program writes it (blank lines are whole too).
    bool whole() const { return blank || (count == 4 && !torn && !stray); }
};

// Splits the line starting at p (up to its LF or end, a CR before the LF not
// counted) and returns where the next line starts.
const char *splitNextLine(const char *p, const char *end, LineFields &fields);

// Splits one line given without its LF.
LineFields splitLine(QByteArrayView line);

// The first field of a line's content (no LF or CR), as splitLine reads it: a
// quoted field up to its closing quote, an unquoted one up to the comma, blanks
// trimmed. Readers that decide on the date rule alone skip the rest of a line.
QByteArrayView firstField(QByteArrayView line);
