/*
 * Reads a file whole in one call, saying whether it existed and why a read fell short.
 */
#include "core/WholeFileRead.h"

#include <QFile>

WholeFileRead readWholeFile(const QString &path)
{
    WholeFileRead read;
    QFile file(path);
    read.exists = file.exists();
    if (!read.exists)
        return read;
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = file.errorString();
        return read;
    }
    read.bytes = file.readAll();
    // A short read with no device error still counts as incomplete, since atEnd stays false.
    read.readWhole = file.error() == QFileDevice::NoError && file.atEnd();
    if (!read.readWhole)
        read.error = file.errorString();
    return read;
}
