#include "ui/PictureFileWriter.h"

#include "core/GridModel.h"
#include "ui/StepTiming.h"

#include <QMetaObject>

PictureFileWriter::PictureFileWriter(FailureReport reportFailure, QObject *parent)
    : QObject(parent), m_reportFailure(std::move(reportFailure))
{
}

PictureFileWriter::~PictureFileWriter()
{
    if (m_pending.valid())
        m_pending.wait();
}

void PictureFileWriter::start(const GridModel &grid, const GridPictureStyle &style, const QString &path)
{
    finish();
    // The rows share the grid's texts; the grid may change while the thread draws.
    m_rows = std::make_unique<GridModel>();
    m_rows->replaceRows(grid.rows());
    m_path = path;
    // The writer outlives the thread (its destructor waits for it); the queued
    // call tells the result as soon as it is there, unless finish() came first
    // (a later write is not waited for by it).
    const quint64 serial = ++m_serial;
    m_pending = std::async(std::launch::async, [this, serial, rows = m_rows.get(), style, path] {
        FileWriteResult written;
        {
            const StepTiming timing("picture-file");
            written = saveGridPictureBmp(*rows, style, path);
        }
        QMetaObject::invokeMethod(
            this,
            [this, serial] {
                if (serial == m_serial)
                    finish();
            },
            Qt::QueuedConnection);
        return written;
    });
}

void PictureFileWriter::finish()
{
    if (!m_pending.valid())
        return;
    const FileWriteResult written = m_pending.get();
    m_rows.reset();
    if (!written.ok() && m_reportFailure)
        m_reportFailure(m_path, written);
}
