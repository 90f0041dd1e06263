#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// Code page 936 (GBK). Decoding and encoding are plain lookups in constant
// tables, written at build time from Qt's ICU-backed converter (the build
// fails where Qt has none).
namespace Gbk {

// Bytes to text. A byte sequence that is not GBK becomes U+FFFD and sets
// *clean to false (when given); the rest of the bytes still decode.
QString decode(const char *data, qsizetype size, bool *clean = nullptr);
// Decodes into out, which must have room for size units (each byte gives at most
// one). Returns the number of units written. For scanning without allocation.
qsizetype decodeInto(const char *data, qsizetype size, char16_t *out, bool *clean = nullptr);

inline QString decode(const QByteArray &bytes, bool *clean = nullptr)
{
    return decode(bytes.constData(), bytes.size(), clean);
}

// Text to bytes, appended to out. Returns the index of the first character that
// GBK cannot hold, or nothing on success (out is then extended by the encoding).
std::optional<qsizetype> encodeAppend(QStringView text, QByteArray &out);

// Text to bytes appended to out, for copies meant for reading (tables): every
// character GBK can hold is kept, and each one it cannot hold becomes the single
// byte replacement. A pair of UTF-16 surrogates is one character and gives one
// replacement. Returns how many characters were replaced.
qsizetype encodeAppendReplacing(QStringView text, QByteArray &out, char replacement = '?');
// The same into raw room for writers that size their buffer once: out must have
// room for 2 * text.size() bytes. Returns the end of the bytes written and adds
// the number of replaced characters to *replaced.
char *encodeReplacingInto(QStringView text, char *out, char replacement, qsizetype *replaced);

// Text to bytes; nothing when a character cannot be encoded.
std::optional<QByteArray> encode(QStringView text);

} // namespace Gbk
