#pragma once

#include <QFont>
#include <QString>

// The windows were designed with the fonts "System" and "宋体". Neither exists on a
// Linux desktop; both are mapped to an installed Chinese font so that no text
// shows missing-glyph boxes.

// Registers the font substitutions; call once after the application object exists.
void installFontSubstitutions();

// The installed family that stands for an old font name (other names pass unchanged).
QString installedFamilyFor(const QString &oldName);

// A font for the old name at the given size and weight.
QFont programFont(const QString &oldName, int pointSize, bool bold);
