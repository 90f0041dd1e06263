#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// How reading one file from start to end went, for every file the program
// reads back: the data file and the last table export.
struct FileReadStatus {
    bool exists = false;    // the file was there
    bool readWhole = false; // it opened and every byte was read
    QString error;          // the system's text when it was there but not read whole
    qint64 size = 0;        // the bytes read
    // Of the bytes read, the same for the same bytes however they were read
    // (within one run of the program): a file changed in place shows as changed.
    size_t digest = 0;
};

// The file read whole into one buffer.
struct WholeFileRead : FileReadStatus {
    QByteArray bytes;
};

WholeFileRead readWholeFile(const QString &path);

// The file read from start to end through one buffer that is reused, so a
// long file costs a small buffer instead of its size: `take` receives the
// bytes in order, in pieces that each end just after a line feed (the last
// piece: at the end of the file), so a reader of lines never sees one cut in
// two. A line longer than the buffer grows it. After a failed read, the bytes
// read before it still come, as a last piece.
FileReadStatus readFileInLines(const QString &path, const std::function<void(QByteArrayView)> &take);
