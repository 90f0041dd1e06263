// Writes the code page 936 lookup tables as constant data, at build time, from
// Qt's ICU-backed converter: the program then decodes and encodes its files
// with plain table lookups and never builds the tables when it starts.
//
//   tavrel_gbk_tables OUTPUT.cpp
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cstdio>
#include <memory>

namespace {

// A double-byte character is indexed by ((lead - 0x80) << 8) | trail; 0 marks
// a pair that is not GBK (no pair decodes to U+0000).
struct Tables {
    bool available = false;                  // the converter answered for every byte and pair
    std::array<char16_t, 256> single{};      // bytes 0x80..0xFF on their own; 0 = lead byte or invalid
    std::array<char16_t, 0x8000> pairs{};    // index ((lead - 0x80) << 8) | trail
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
            if (end < 0)
                return;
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
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        if (t.single[b] && !t.encoding[t.single[b]])
            t.encoding[t.single[b]] = quint16(b);
    }
    for (unsigned i = 0; i < t.pairs.size(); ++i) {
        const char16_t c = t.pairs[i];
        if (c && !t.encoding[c])
            t.encoding[c] = quint16(i + 0x8000);
    }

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
    for (qsizetype i = 0; i < all.size(); i += 2) {
        const char16_t c = all[i].unicode();
        const qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            return;
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + pos);
        if (end - pos == 2 && isLeadByte(p[0]) && t.pairs[((p[0] - 0x80) << 8) | p[1]] == c)
            t.encoding[c] = quint16((p[0] << 8) | p[1]);
        else if (end - pos == 1 && p[0] >= 0x80 && t.single[p[0]] == c)
            t.encoding[c] = p[0];
        pos = end + 1;
    }
}

template <typename Table> void writeTable(QByteArray &out, const char *declaration, const Table &table)
{
    out.append(declaration);
    out.append(" = {\n");
    for (std::size_t i = 0; i < table.size(); ++i) {
        out.append("0x").append(QByteArray::number(uint(table[i]), 16)).append(',');
        out.append(i % 16 == 15 ? '\n' : ' ');
    }
    out.append("};\n\n");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const auto tables = std::make_unique<Tables>();
    fillDecoding(*tables);
    // Without GBK the program could read and write none of its files: no such build.
    if (!tables->available) {
        std::fprintf(stderr, "Qt offers no GBK converter here (Qt built without ICU); Tavrel needs one\n");
        return 1;
    }
    fillEncoding(*tables);

    QByteArray out = "// Written by tavrel_gbk_tables from Qt's GBK converter; do not edit.\n"
                     "#include \"core/datafile/GbkTables.h\"\n\n"
                     "namespace GbkTables {\n\n";
    writeTable(out, "const std::array<char16_t, 256> single", tables->single);
    writeTable(out, "const std::array<char16_t, 0x8000> pairs", tables->pairs);
    writeTable(out, "const std::array<quint16, 0x10000> encoding", tables->encoding);
    out.append("} // namespace GbkTables\n");

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
