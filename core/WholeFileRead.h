#pragma once

#include <QByteArray>
#include <QString>

// One file read whole, for every file the program reads back: the data file
// and the last table export.
struct WholeFileRead {
    QByteArray bytes;
    bool exists = false;    // the file was there
    bool readWhole = false; // it opened and every byte was read
    QString error;          // the system's text when it was there but not read whole
};

WholeFileRead readWholeFile(const QString &path);
