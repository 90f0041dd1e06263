#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

// Names of the files the output commands write, and the save dialog's choices.
namespace OutputNames {

// A name built from the period box stays a plain file name: the box is
// editable, so its text is whatever the user typed.
// - '/' and the control characters (NUL included, and DEL) become '_', and so
//   does half of a broken surrogate pair;
// - the name is cut to kMaxBaseNameLength UTF-16 units (never inside a pair),
//   which with an extension of four stays under 255 bytes in UTF-8;
// - a name that is then empty, "." or ".." becomes kFallbackBaseName.
inline constexpr qsizetype kMaxBaseNameLength = 80;
inline const QString kFallbackBaseName = QStringLiteral("Tavrel");
QString plainFileName(QStringView name);

// The chart picture in the temporary folder: month "-" day (no leading zeros),
// the period text, ".bmp": "5-12全部.bmp".
QString chartPictureFileName(QDate reference, const QString &periodText);

// The save dialog's default name: "Tavrel", month, "月", day, "日", the period
// text, no extension: "Tavrel5月12日全部".
QString saveDefaultFileName(QDate reference, const QString &periodText);

// The folder in the program folder where charts are saved.
inline const QString kChartFolderName = QStringLiteral("表格图像");
inline const QString kSaveDialogTitle = QStringLiteral("保存到...");

// The save dialog's types as the old filter lists give them: display name and
// patterns alternate, separated by '|'; patterns are separated by ';'.
inline const QString kImageAndTableFilters = QStringLiteral("图像(*.bmp)|*.bmp;*.csv|表格(* .csv)|*.csv;*.bmp");
inline const QString kTableOnlyFilters = QStringLiteral("表格(* .csv)|*.csv");

// The list offered for a grid of gridRows rows (header counted): both types up
// to the chart's row limit, the table alone beyond it.
QString saveFilterList(int gridRows);

// A '|' list as Qt's name filters, one per type: "图像(*.bmp) (*.bmp *.csv)".
// A trailing display name without patterns is dropped.
QStringList qtNameFilters(QStringView filterList);

enum class SaveKind { Image, Table };

// What the chosen filter entry (0 = first) means: the image only when both
// types are offered and the first is chosen, the table otherwise.
SaveKind saveKindFor(int gridRows, int filterIndex);

// The extension rule, applied to the last part of the path: when the fourth
// character from its end is '.', its last three characters become "bmp" or
// "csv"; otherwise "." and the extension are appended. report.txt -> report.bmp,
// a.jpeg -> a.jpeg.bmp, Tavrel5月12日全部 -> Tavrel5月12日全部.bmp.
QString withSaveExtension(const QString &path, SaveKind kind);

} // namespace OutputNames
