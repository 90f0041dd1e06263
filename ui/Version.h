#pragma once

#include <QString>

// The program's own name and version numbers.
namespace Version {
inline const QString productName = QStringLiteral("Tavrel");
inline constexpr int major = 2;
inline constexpr int minor = 3;
inline constexpr int revision = 3;
// Shown between the name and the version in the main window's caption.
inline const QString credits = QStringLiteral("工作提示助手");
} // namespace Version
