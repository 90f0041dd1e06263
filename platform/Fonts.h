#pragma once

#include <QFont>
#include <QString>

// The windows were designed with the fonts "System" and "宋体". Neither exists on a
// Linux desktop; both are mapped to an installed Chinese font so that no text
// shows missing-glyph boxes, at a size that fits the places the design gives the
// controls, as the old fonts did.

// Han characters and full-width punctuation ("：", "。") have other forms in
// Simplified Chinese than in Japanese, and one font file holds both: fontconfig
// picks the face by the session's language, the Japanese one under C or English.
// This makes fontconfig match as for Simplified Chinese (zh-cn) whatever the
// locale, so every text, the default font's included, is drawn with the SC faces.
// Call before the application object exists: fontconfig reads its languages once.
// Returns whether fontconfig now puts Simplified Chinese first. The environment
// is left as it was, for the programs the desktop opens.
bool preferSimplifiedChineseGlyphs();

// Registers the font substitutions; call once after the application object exists.
void installFontSubstitutions();

// The installed family that stands for an old font name (other names pass unchanged).
// "System" gets a face whose Latin letters and digits are half as wide as a Chinese
// character, as the old "System" font's were, so "08:30" fits a time box.
QString installedFamilyFor(const QString &oldName);

// The pixel size that stands for an old font's point size. The windows are laid
// out at 15 twips a pixel, that is 96 pixels an inch, whatever the screen says, so
// the fonts are sized at that rate too. "System" was a bitmap font about 16 pixels
// high at 12 point, its Chinese characters included: it is given seven eighths of
// the nominal size (14 pixels at 12 point), which keeps its text inside the
// boxes drawn for it. Other names get the nominal size (宋体 9 point: 12 pixels).
// 0 for a size that is not positive.
int pixelSizeFor(const QString &oldName, int pointSize);

// A font for the old name at the given size and weight.
QFont programFont(const QString &oldName, int pointSize, bool bold);

// The same font as a style sheet's font value, for example: bold 14px "Noto Sans Mono CJK SC".
// A style sheet overrides a control's own font, so a control under one takes its font from here.
QString styleSheetFont(const QString &oldName, int pointSize, bool bold);
