#pragma once

#include "core/FileWriteResult.h"
#include "output/GridPicture.h"

#include <QObject>
#include <QString>
#include <functional>
#include <future>
#include <memory>

class GridModel;

// Writes a grid's picture file on a thread of its own, from the rows the grid
// has when the write starts, so that a window to be shown does not wait for
// the file. Whoever needs the file calls finish() first. A failed write is
// told through the given function, on the thread of this object, once.
class PictureFileWriter : public QObject {
    Q_OBJECT
public:
    using FailureReport = std::function<void(const QString &path, const FileWriteResult &result)>;
    explicit PictureFileWriter(FailureReport reportFailure, QObject *parent = nullptr);
    // Waits for a write under way; its result is no longer told.
    ~PictureFileWriter() override;

    // Starts writing the grid's picture to path (finishing the write before, if any).
    void start(const GridModel &grid, const GridPictureStyle &style, const QString &path);
    // Waits until the write under way, if any, is done and tells its failure.
    void finish();
    bool isWriting() const { return m_pending.valid(); }

private:
    FailureReport m_reportFailure;
    std::unique_ptr<GridModel> m_rows; // what the thread draws; kept here until it is done
    QString m_path;
    std::future<FileWriteResult> m_pending;
    quint64 m_serial = 0; // of the latest write started
};
