/*
 * Converts between GBK bytes and UTF-16 text by looking each character up in the constant
 * GbkTables arrays. ASCII passes through unchanged. A byte from 0x81 to 0xFE followed by another
 * byte is looked up in the pairs table, and any other high byte is looked up in the single table.
 * Every routine sizes its output for the worst case and then truncates to what it wrote. encode is
 * built on encodeAppend, and encodeAppendReplacing is built on encodeReplacingInto.
 */
#include "core/datafile/Gbk.h"

#include "core/datafile/GbkTables.h"

#include <cstring>

namespace {

// Each byte sequence that does not decode is written out as this one unit.
constexpr char16_t kReplacement = 0xFFFD;

bool isLeadByte(unsigned b)
{
    return b >= 0x81 && b <= 0xFE;
}

} // namespace

namespace Gbk {

qsizetype decodeInto(const char *data, qsizetype size, char16_t *out, bool *clean)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *const end = p + size;
    char16_t *o = out;
    bool ok = true;
    while (p < end) {
        const unsigned b = *p;
        if (b < 0x80) {
            *o++ = char16_t(b);
            ++p;
            // Long ASCII runs go eight bytes at a time.
            while (end - p >= 8) {
                quint64 word;
                std::memcpy(&word, p, 8);
                // The mask tests the high bit of all eight bytes at once, so any non-ASCII byte
                // ends the fast run.
                if (word & 0x8080808080808080ULL)
                    break;
                for (int i = 0; i < 8; ++i)
                    o[i] = p[i];
                o += 8;
                p += 8;
            }
            continue;
        }
        // A lead byte that is the last byte has no trail and falls through to the single table,
        // whose 0 for lead bytes yields a replacement.
        if (end - p >= 2 && isLeadByte(b)) {
            const unsigned trail = p[1];
            // For example, lead 0x81 with trail 0x40 gives index (0x01 << 8) | 0x40 = 0x140.
            const char16_t c = GbkTables::pairs[((b - 0x80) << 8) | trail];
            if (c) {
                *o++ = c;
                p += 2;
                // Chinese text comes in runs of double-byte characters: the
                // rest of the run is taken here, with fewer tests per character.
                while (end - p >= 2 && isLeadByte(p[0])) {
                    const char16_t next = GbkTables::pairs[((p[0] - 0x80) << 8) | p[1]];
                    if (!next)
                        break;
                    *o++ = next;
                    p += 2;
                }
                continue;
            }
            // A bad pair: a high trail belongs to it, an ASCII byte starts the next character.
            *o++ = kReplacement;
            ok = false;
            // For example, trail 0x41 advances one byte so the 'A' decodes next, while trail 0xA1
            // advances two.
            p += trail >= 0x80 && trail != 0xFF ? 2 : 1;
            continue;
        }
        const char16_t c = GbkTables::single[b];
        *o++ = c ? c : kReplacement;
        ok = ok && c;
        ++p;
    }
    if (clean && !ok)
        *clean = false;
    return o - out;
}

QString decode(const char *data, qsizetype size, bool *clean)
{
    // Each byte gives at most one unit, so size units are always enough room before the truncate.
    QString text(size, Qt::Uninitialized);
    const qsizetype n = decodeInto(data, size, reinterpret_cast<char16_t *>(text.data()), clean);
    text.truncate(n);
    return text;
}

std::optional<qsizetype> encodeAppend(QStringView text, QByteArray &out)
{
    const qsizetype start = out.size();
    // A unit takes at most two bytes, so twice the text size is enough room.
    out.resize(start + text.size() * 2);
    char *o = out.data() + start;
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        const quint16 code = GbkTables::encoding[c];
        if (!code) {
            // On failure out is cut back to its length before the call, so a failed encode appends
            // nothing.
            out.truncate(start);
            return i;
        }
        if (code < 0x100) {
            *o++ = char(code);
        } else {
            *o++ = char(code >> 8);
            *o++ = char(code & 0xFF);
        }
    }
    out.truncate(o - out.constData());
    return std::nullopt;
}

char *encodeReplacingInto(QStringView text, char *out, char replacement, qsizetype *replaced)
{
    char *o = out;
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        const quint16 code = GbkTables::encoding[c];
        if (code >= 0x100) {
            *o++ = char(code >> 8);
            *o++ = char(code & 0xFF);
        } else if (code) {
            *o++ = char(code);
        } else {
            // A character beyond U+FFFF is two units but one character to the reader.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
                ++i;
            *o++ = replacement;
            ++*replaced;
        }
    }
    return o;
}

qsizetype encodeAppendReplacing(QStringView text, QByteArray &out, char replacement)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2);
    qsizetype replaced = 0;
    const char *end = encodeReplacingInto(text, out.data() + start, replacement, &replaced);
    out.truncate(end - out.constData());
    return replaced;
}

std::optional<QByteArray> encode(QStringView text)
{
    QByteArray out;
    // Any returned index, even 0, counts as failure, because the test is on presence in the
    // optional and not on its value.
    if (encodeAppend(text, out))
        return std::nullopt;
    return out;
}

} // namespace Gbk
