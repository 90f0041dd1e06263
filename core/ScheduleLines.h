#pragma once

#include "core/Gbk.h"

#include <QByteArrayView>
#include <QStringView>
#include <QVarLengthArray>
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

// Calls visit(const std::array<QByteArrayView, 4> &) with the undecoded fields
// of every record in the bytes of a data file, in file order. Returns true when
// every line was a whole record or blank (the bytes are not checked for GBK).
template <typename Visit> bool scanRecordBytes(QByteArrayView bytes, Visit &&visit)
{
    bool whole = true;
    const char *pos = bytes.data();
    const char *const end = pos + bytes.size();
    LineFields line;
    while (pos < end) {
        pos = splitNextLine(pos, end, line);
        whole = whole && line.whole();
        if (line.hasRecord())
            visit(line.fields);
    }
    return whole;
}

// Decodes one field at a time into its own reusable buffer, so a scan that
// looks at a few fields of every record allocates nothing per record.
class FieldDecoder {
public:
    // The text of the bytes, valid until the next call. Sets *clean to false on invalid bytes.
    QStringView operator()(QByteArrayView bytes, bool *clean = nullptr)
    {
        m_buffer.resize(bytes.size());
        return QStringView(m_buffer.data(), Gbk::decodeInto(bytes.data(), bytes.size(), m_buffer.data(), clean));
    }

private:
    QVarLengthArray<char16_t, 256> m_buffer;
};

// Calls visit(const std::array<QStringView, 4> &) for every record in the bytes
// of a data file, in file order; the views are valid during the call only.
// Returns true when every line was a whole record (or blank) and every byte GBK.
template <typename Visit> bool scanRecords(QByteArrayView bytes, Visit &&visit)
{
    bool clean = true;
    std::array<FieldDecoder, 4> decoders;
    const bool whole = scanRecordBytes(bytes, [&](const std::array<QByteArrayView, 4> &fields) {
        const std::array<QStringView, 4> texts{decoders[0](fields[0], &clean), decoders[1](fields[1], &clean),
                                               decoders[2](fields[2], &clean), decoders[3](fields[3], &clean)};
        visit(texts);
    });
    return whole && clean;
}
