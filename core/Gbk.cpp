/*
 * Provides GBK decoding and encoding through lookup tables built once from Qt's GBK converter, so
 * each character costs one table read instead of a converter call. tables() builds them on first
 * use: fillDecoding asks the converter for every single high byte and every lead/trail pair, then
 * fillEncoding inverts the result and lets the converter choose among duplicates. When Qt offers
 * no GBK converter, available stays false; decoding then clears the clean flag for every input,
 * and encoding accepts ASCII only. The decode functions write at most one UTF-16 unit per byte and
 * the encode ones at most two bytes per unit, so callers size their buffers by that.
 */
#include "core/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <cstring>
#include <memory>

namespace {

// Lookup tables for code page 936, filled once from Qt's converter. A double-byte
// character is indexed by (lead << 8) | trail; 0 marks a pair that is not GBK
// (no pair decodes to U+0000).
struct Tables {
    // Set only after every decoded line has been matched to its input; the encoding table is
    // filled only when this is true.
    bool available = false;
    std::array<char16_t, 256> single{};      // bytes 0x80..0xFF on their own; 0 = lead byte or invalid
    // Leads 0x81..0xFE give indexes 0x0100..0x7EFF, so 0x8000 entries suffice; for example, lead
    // 0x81 with trail 0x40 is index 0x0140.
    std::array<char16_t, 0x8000> pairs{};    // index ((lead - 0x80) << 8) | trail
    // A pair is stored as (lead << 8) | trail, which is at least 0x8100, so a value below 0x100
    // can only be a single byte.
    std::array<quint16, 0x10000> encoding{}; // UTF-16 unit -> bytes; 0 = not encodable, < 0x100 = one byte
};

constexpr char16_t kReplacement = 0xFFFD;

bool isLeadByte(unsigned b)
{
    return b >= 0x81 && b <= 0xFE;
}

// Asks the converter for every single high byte and every lead/trail pair, one per
// line: LF is never part of a GBK character, so each line maps exactly one input.
void fillDecoding(Tables &t)
{
    // Stateless: each decode call starts fresh, so no partial character carries over from the
    // singles batch to the pairs batch.
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return;

    QByteArray singles;
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        singles.append(char(b));
        singles.append('\n');
    }
    const QString singleText = decoder.decode(singles);
    {
        qsizetype pos = 0;
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            const qsizetype end = singleText.indexOf(u'\n', pos);
            // A missing line end means the output can no longer be matched to its inputs, so the
            // function returns with available still false.
            if (end < 0)
                return;
            // A byte is entered only when its line holds exactly one unit other than U+FFFD; lead
            // bytes are never entered, so decodeInto's single lookup gives 0 for them.
            if (end - pos == 1 && singleText[pos] != QChar(kReplacement) && !isLeadByte(b))
                t.single[b] = singleText[pos].unicode();
            pos = end + 1;
        }
    }

    QByteArray pairBytes;
    pairBytes.reserve(126 * 192 * 3);
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            pairBytes.append(char(lead));
            pairBytes.append(char(trail));
            pairBytes.append('\n');
        }
    }
    const QString pairText = decoder.decode(pairBytes);
    qsizetype pos = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const qsizetype end = pairText.indexOf(u'\n', pos);
            if (end < 0)
                return;
            if (end - pos == 1) {
                const char16_t c = pairText[pos].unicode();
                // Pairs that decode to ASCII or to U+FFFD stay 0, and decodeInto then treats them
                // as bad pairs.
                if (c != kReplacement && c >= 0x80)
                    t.pairs[((lead - 0x80) << 8) | trail] = c;
            }
            pos = end + 1;
        }
    }
    t.available = true;
}

// Inverts the decoding. Where several byte sequences decode to one character,
// the converter's own encoding of that character is kept.
void fillEncoding(Tables &t)
{
    // This first pass keeps the lowest byte sequence found for each character.
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        if (t.single[b] && !t.encoding[t.single[b]])
            t.encoding[t.single[b]] = quint16(b);
    }
    for (unsigned i = 0; i < t.pairs.size(); ++i) {
        const char16_t c = t.pairs[i];
        // Adding 0x8000 turns a table index back into (lead << 8) | trail: index 0x0140 becomes
        // 0x8140, the bytes 0x81 0x40.
        if (c && !t.encoding[c])
            t.encoding[c] = quint16(i + 0x8000);
    }

    // All encodable characters, each followed by LF, are encoded in one call, so the characters
    // and the output lines pair up in order.
    QString all;
    for (unsigned c = 0x80; c <= 0xFFFF; ++c) {
        if (t.encoding[c]) {
            all.append(QChar(char16_t(c)));
            all.append(u'\n');
        }
    }
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return;
    const QByteArray bytes = encoder.encode(all);
    qsizetype pos = 0;
    // i steps by two, past each character and its LF.
    for (qsizetype i = 0; i < all.size(); i += 2) {
        const char16_t c = all[i].unicode();
        const qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            return;
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + pos);
        // The converter's bytes replace the first pass's choice only when they decode back to the
        // same character, so encoding and decoding stay inverse.
        if (end - pos == 2 && isLeadByte(p[0]) && t.pairs[((p[0] - 0x80) << 8) | p[1]] == c)
            t.encoding[c] = quint16((p[0] << 8) | p[1]);
        else if (end - pos == 1 && p[0] >= 0x80 && t.single[p[0]] == c)
            t.encoding[c] = p[0];
        pos = end + 1;
    }
}

const Tables &tables()
{
    // The three arrays take about 192 KiB, so they live on the heap; C++ runs this initializer
    // once, even when threads race to the first call.
    static const std::unique_ptr<Tables> t = [] {
        auto made = std::make_unique<Tables>();
        fillDecoding(*made);
        if (made->available)
            fillEncoding(*made);
        return made;
    }();
    return *t;
}

} // namespace

namespace Gbk {

bool isAvailable()
{
    return tables().available;
}

// out must hold size units. clean is only ever cleared, never set, so the caller sets it to true
// first.
qsizetype decodeInto(const char *data, qsizetype size, char16_t *out, bool *clean)
{
    const Tables &t = tables();
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *const end = p + size;
    char16_t *o = out;
    bool ok = t.available;
    while (p < end) {
        const unsigned b = *p;
        if (b < 0x80) {
            *o++ = char16_t(b);
            ++p;
            // Long ASCII runs go eight bytes at a time.
            while (end - p >= 8) {
                quint64 word;
                std::memcpy(&word, p, 8);
                // Any byte with its high bit set ends the fast path and goes back through the
                // per-byte checks.
                if (word & 0x8080808080808080ULL)
                    break;
                for (int i = 0; i < 8; ++i)
                    o[i] = p[i];
                o += 8;
                p += 8;
            }
            continue;
        }
        // A lead byte as the very last byte has no trail, so it falls through to the single lookup
        // and becomes U+FFFD.
        if (end - p >= 2 && isLeadByte(b)) {
            const unsigned trail = p[1];
            const char16_t c = t.pairs[((b - 0x80) << 8) | trail];
            if (c) {
                *o++ = c;
                p += 2;
                continue;
            }
            // A bad pair: a high trail belongs to it, an ASCII byte starts the next character.
            *o++ = kReplacement;
            ok = false;
            // For example, a lead followed by 0x41 consumes one byte, and 0x41 is then read again
            // as 'A'.
            p += trail >= 0x80 && trail != 0xFF ? 2 : 1;
            continue;
        }
        const char16_t c = t.single[b];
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
    // One unit per byte is the most the decode can produce; the string is then cut to the number
    // of units written.
    QString text(size, Qt::Uninitialized);
    const qsizetype n = decodeInto(data, size, reinterpret_cast<char16_t *>(text.data()), clean);
    text.truncate(n);
    return text;
}

std::optional<qsizetype> encodeAppend(QStringView text, QByteArray &out)
{
    const Tables &t = tables();
    const qsizetype start = out.size();
    // Room is made for two bytes per unit. On the first character without a code, out goes back to
    // its former size and that character's index is returned, e.g. 1 for "a" followed by such a
    // character.
    out.resize(start + text.size() * 2);
    char *o = out.data() + start;
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        const quint16 code = t.available ? t.encoding[c] : 0;
        if (!code) {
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
    // nullopt means every character was written.
    return std::nullopt;
}

// out needs room for two bytes per unit, and replaced must point at a counter, which is
// incremented and never reset. The end of the written bytes is returned.
char *encodeReplacingInto(QStringView text, char *out, char replacement, qsizetype *replaced)
{
    const Tables &t = tables();
    const bool available = t.available;
    char *o = out;
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        const quint16 code = available ? t.encoding[c] : 0;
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
    // Returns how many characters were replaced; 0 means the text was encoded exactly.
    const char *end = encodeReplacingInto(text, out.data() + start, replacement, &replaced);
    out.truncate(end - out.constData());
    return replaced;
}

std::optional<QByteArray> encode(QStringView text)
{
    QByteArray out;
    // A returned index means some character had no code, so no bytes are returned at all.
    if (encodeAppend(text, out))
        return std::nullopt;
    return out;
}

} // namespace Gbk
