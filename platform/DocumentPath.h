#pragma once

#include <QString>

// The file a document path names on disk, matching the file name without regard
// to letter case as the program always did ("Tavrel.hlp" and "Tavrel.HLP" are the
// one help file); an exact match wins. Empty when there is no such file.
QString existingDocumentPath(const QString &path);
