#pragma once

#include <QtGlobal>
#include <array>

// The code page 936 lookup tables, written at build time from Qt's converter
// (core/datafile/GbkTablesGenerator.cpp; a build without one fails there). A double-byte character is indexed by
// ((lead - 0x80) << 8) | trail; 0 marks a pair that is not GBK (no pair decodes to U+0000).
namespace GbkTables {

// Bytes 0x80..0xFF on their own; 0 = lead byte or invalid.
extern const std::array<char16_t, 256> single;
extern const std::array<char16_t, 0x8000> pairs;
// UTF-16 unit -> bytes; 0 = not encodable, < 0x100 = one byte. Where several
// byte sequences decode to one character, the converter's own encoding is kept.
extern const std::array<quint16, 0x10000> encoding;

} // namespace GbkTables
