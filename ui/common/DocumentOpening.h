#pragma once

#include "platform/Shell.h"

class Dialogs;
class QWidget;

// Opens a document through the desktop; when nothing opens it (no program for
// its kind, a missing file), tells the user in a box with the file's full
// path, so it can be opened by hand (without dialogs, silently): at once, or
// when the desktop's opener answers later. Returns false when it failed at
// once, true while the opening went on or worked.
bool openDocumentOrTell(Shell &shell, Dialogs *dialogs, QWidget *parent, const QString &path, Shell::Show show);

// The box's text for a file that could not be opened.
QString documentNotOpenedText(const QString &path);
