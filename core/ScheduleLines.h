#pragma once

#include "core/Gbk.h"

#include <QByteArrayView>
#include <QStringView>
#include <QVarLengthArray>
#include <array>
#include <cstring>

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

LineFields splitLine(QByteArrayView line);

// Calls visit(const std::array<QStringView, 4> &) for every record in the bytes
// of a data file, in file order; the views are valid during the call only.
// Returns true when every line was a whole record (or blank) and every byte GBK.
template <typename Visit> bool scanRecords(QByteArrayView bytes, Visit &&visit)
{
    bool complete = true;
    QVarLengthArray<char16_t, 1024> buffer;
    const char *pos = bytes.data();
    const char *const end = pos + bytes.size();
    while (pos < end) {
        const void *lf = std::memchr(pos, '\n', size_t(end - pos));
        const char *lineEnd = lf ? static_cast<const char *>(lf) : end;
        const char *contentEnd = lineEnd;
        if (contentEnd > pos && contentEnd[-1] == '\r')
            --contentEnd;
        const LineFields line = splitLine(QByteArrayView(pos, contentEnd - pos));
        pos = lf ? lineEnd + 1 : end;
        complete = complete && line.whole();
        if (!line.hasRecord())
            continue;

        buffer.resize(line.fields[0].size() + line.fields[1].size() + line.fields[2].size() + line.fields[3].size());
        std::array<QStringView, 4> texts;
        char16_t *out = buffer.data();
        for (size_t i = 0; i < 4; ++i) {
            const qsizetype n = Gbk::decodeInto(line.fields[i].data(), line.fields[i].size(), out, &complete);
            texts[i] = QStringView(out, n);
            out += n;
        }
        visit(texts);
    }
    return complete;
}
