#pragma once

#include "calendar/CalendarImport.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimeEdit;
class QTimer;

// The events of a calendar file, one row each: a check box on the rows that
// can be imported (ticked, but for a single day already past), the outcome
// and its note first, the summary, when it happens in words (the file's own
// text in the tooltip), and what will be stored.
class ImportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Choose, Outcome, Note, Summary, When, Stored, ColumnCount };

    explicit ImportRowsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setRows(QList<ImportRow> rows);
    const QList<ImportRow> &rows() const { return m_rows; }
    // One entry per row: ticked and importable.
    QList<bool> chosen() const { return m_chosen; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<ImportRow> m_rows;
    QList<bool> m_chosen;
};

// "导入日历": what a calendar file's events become, read off the interface
// thread (a progress bar when that takes longer than half a second), and the
// buttons 导入 and 取消. It writes nothing itself: 导入 hands the rows ticked to
// whoever opened it.
class ImportWindow : public QDialog {
    Q_OBJECT
public:
    // `today` decides which single days are past.
    ImportWindow(const QString &path, const QString &dataFolder, QDate today, QWidget *parent);
    ~ImportWindow() override;

    const ImportRowsModel &model() const { return m_model; }
    // True while the file is being read.
    bool reading() const { return m_job != nullptr; }
    // How many reading threads of any import window are still running: one
    // asked to stop ends within a few milliseconds.
    static int runningReaders();

    // 取消 and Esc: the reading stops at once.
    void reject() override;

signals:
    // The rows' records chosen (one entry per row).
    void importRequested(const QList<ImportRow> &rows, const QList<bool> &chosen);

private:
    struct Job; // one reading of the file, shared with its thread
    void startReading();
    void showProgress();
    void finishReading();
    void stopReading();
    void updateCounts();

    QString m_path;
    QString m_dataFolder;
    QDate m_today;
    std::shared_ptr<Job> m_job;
    ImportRowsModel m_model;
    QTableView *m_table = nullptr;      // objectName "events"
    QLabel *m_status = nullptr;         // objectName "status": the counts, or why nothing can be imported
    QProgressBar *m_progress = nullptr; // objectName "progress"
    QTimeEdit *m_allDayTime = nullptr;  // objectName "allDayTime"
    QPushButton *m_import = nullptr;    // objectName "导入"
    QPushButton *m_cancel = nullptr;    // objectName "取消"
    QTimer *m_progressTimer = nullptr;
    qint64 m_started = 0;

    // Show the progress bar only when reading takes longer than this.
    static constexpr int kProgressAfterMs = 500;
    // The widest a column is made to fit its texts.
    static constexpr int kWidestColumn = 360;
};
