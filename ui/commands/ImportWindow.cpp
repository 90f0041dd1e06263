/*
 * ImportRowsModel holds the planned rows and one tick per row. ImportWindow runs each reading of
 * the file on its own thread through a shared Job, polls its progress with a timer, and fills the
 * model when that thread finishes. A new reading, started by the constructor and by each change of
 * the all-day time, replaces the job. The old thread is only told to stop, and its result is
 * dropped because finishReading runs for the current job alone. The counts line and the 导入 button
 * follow the ticks through the model's dataChanged.
 */
#include "ui/commands/ImportWindow.h"

#include "core/datafile/ScheduleFile.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

// ---- the rows ----

void ImportRowsModel::setRows(QList<ImportRow> rows)
{
    // The reset replaces rows and ticks together, keeping m_chosen exactly as long as m_rows. Rows
    // start ticked when importable and not a past single day.
    beginResetModel();
    m_rows = std::move(rows);
    m_chosen.clear();
    m_chosen.reserve(m_rows.size());
    for (const ImportRow &row : std::as_const(m_rows))
        m_chosen.append(row.importable() && !row.past);
    endResetModel();
}

int ImportRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ImportRow &row = m_rows[index.row()];
    // The Choose column has only a check state, and only on importable rows; the other rows show
    // no box.
    if (index.column() == Choose) {
        if (role == Qt::CheckStateRole && row.importable())
            return m_chosen[index.row()] ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Summary:
        return row.summary;
    case When:
        // The words, and in the tooltip the file's own text beside them.
        if (role == Qt::ToolTipRole && !row.fileText.isEmpty())
            return QStringLiteral("%1\n文件原文：%2").arg(row.when, row.fileText);
        return row.when;
    case Stored: {
        QStringList records;
        for (const ScheduleRecord &record : row.records)
            records << recordWords(record);
        // On the row the records are joined with " | "; in the tooltip they stand one per line.
        return records.join(role == Qt::ToolTipRole ? QStringLiteral("\n") : QStringLiteral(" | "));
    }
    case Outcome:
        return outcomeText(row.outcome);
    case Note:
        return row.note;
    default:
        return {};
    }
}

bool ImportRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the check state of an importable row's Choose cell can change. The dataChanged emitted
    // below drives updateCounts.
    if (!index.isValid() || index.column() != Choose || role != Qt::CheckStateRole || !m_rows[index.row()].importable())
        return false;
    // Any state other than Qt::Checked, partly checked included, counts as not ticked.
    m_chosen[index.row()] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ImportRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Choose && m_rows[index.row()].importable())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ImportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles follow the Column enum's order. value() gives an empty title for a section past the
    // last.
    static const QStringList titles{QStringLiteral("导入"),         QStringLiteral("结果"),
                                    QStringLiteral("说明"),         QStringLiteral("标题"),
                                    QStringLiteral("文件中的时间"), QStringLiteral("Tavrel 将保存")};
    return titles.value(section);
}

// ---- one reading ----

namespace {
// Counted across every import window. It is atomic because reader threads lower it while the
// interface thread reads it.
std::atomic_int g_runningReaders{0};
} // namespace

int ImportWindow::runningReaders()
{
    return g_runningReaders;
}

// What the reading thread and the window share: the window asks it to stop,
// the thread says how far it is and leaves its result.
struct ImportWindow::Job {
    QString path;
    QString dataFolder;
    ImportOptions options;
    // Read and written from both threads, so each is atomic. total stays 0 until the first
    // progress report.
    std::atomic_bool stop{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    // Written by the thread before it ends, read by the window after.
    CalendarImport result;

    // A file that cannot be read ends the job before the data file is touched. Otherwise the
    // stored records are read so the plan can compare against them. The progress callback returns
    // false once stop is set, which lets the planning end early.
    void run()
    {
        const CalendarFileRead file = readCalendarFile(path);
        if (!file.problem.isEmpty()) {
            result.problem = file.problem;
            return;
        }
        const ReadResult stored = ScheduleFile(dataFolder).readAll();
        result = planCalendarImport(file.bytes, stored.records, options, [this](qint64 d, qint64 t) {
            done = d;
            total = t;
            return !stop;
        });
        // An incompletely read data file overrides a plan that has no problem of its own. The rows
        // are cleared so nothing can be ticked.
        if (!stored.readWhole && result.problem.isEmpty()) {
            result.problem = QStringLiteral("Tavrel记录文件无法完整读取，不知道哪些记录已经保存；不能导入。");
            result.rows.clear();
        }
    }
};

ImportWindow::ImportWindow(const QString &path, const QString &dataFolder, QDate today, QWidget *parent)
    : QDialog(parent), m_path(path), m_dataFolder(dataFolder), m_today(today)
{
    setObjectName(QStringLiteral("导入日历"));
    setWindowTitle(QStringLiteral("导入日历 - %1").arg(QDir::toNativeSeparators(path)));
    // A long report reads better on the whole screen.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(960, 520);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("events"));
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->setWordWrap(false);

    m_status = new QLabel(QStringLiteral("正在读取日历文件…"), this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // Per mille, so 1000 is a full bar.
    m_progress->setRange(0, 1000);
    m_progress->hide();

    auto *timeLabel = new QLabel(QStringLiteral("全天的事件在此时提示:"), this);
    m_allDayTime = new QTimeEdit(QTime(9, 0), this);
    m_allDayTime->setObjectName(QStringLiteral("allDayTime"));
    m_allDayTime->setDisplayFormat(QStringLiteral("HH:mm"));
    timeLabel->setBuddy(m_allDayTime);

    m_import = new QPushButton(QStringLiteral("导入"), this);
    m_import->setObjectName(QStringLiteral("导入"));
    // Stays disabled until a finished reading leaves at least one record ticked.
    m_import->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("取消"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(timeLabel);
    bottom->addWidget(m_allDayTime);
    bottom->addStretch();
    bottom->addWidget(m_import);
    bottom->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(bottom);

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, &ImportWindow::showProgress);
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &ImportWindow::updateCounts);
    // The all-day time changes what is stored: the file is read again with it.
    connect(m_allDayTime, &QTimeEdit::timeChanged, this, [this] { startReading(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_import, &QPushButton::clicked, this, [this] { emit importRequested(m_model.rows(), m_model.chosen()); });
    startReading();
}

ImportWindow::~ImportWindow()
{
    // The thread holds its own reference to the job, so destroying the window only sets stop.
    stopReading();
}

void ImportWindow::reject()
{
    stopReading();
    m_progress->hide();
    QDialog::reject();
}

void ImportWindow::stopReading()
{
    // stop is set before the window drops its reference; the running thread still holds the job
    // and sees the flag.
    if (m_job)
        m_job->stop = true;
    m_job.reset();
    m_progressTimer->stop();
}

void ImportWindow::startReading()
{
    stopReading();
    // Each reading gets a fresh job, so a stopped thread's result never reaches the current one.
    auto job = std::make_shared<Job>();
    job->path = m_path;
    job->dataFolder = m_dataFolder;
    job->options.allDayTime = m_allDayTime->time();
    job->options.today = m_today;
    m_job = job;
    m_import->setEnabled(false);
    m_status->setText(QStringLiteral("正在读取日历文件…"));
    m_started = QDateTime::currentMSecsSinceEpoch();
    m_progressTimer->start();

    // The thread keeps its job alive; a window closed meanwhile only asks it to stop.
    // Counted from before the thread starts until its last step.
    ++g_runningReaders;
    QThread *thread = QThread::create([job] {
        job->run();
        --g_runningReaders;
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A thread from an earlier, replaced reading still finishes, but the job comparison drops its
    // result.
    connect(thread, &QThread::finished, this, [this, job] {
        if (m_job == job)
            finishReading();
    });
    thread->start();
}

void ImportWindow::showProgress()
{
    if (!m_job)
        return;
    // For example, 200 ms after the start nothing is shown; after 500 ms, done 250 of total 1000
    // shows 250, a quarter bar. A total of 0 shows an empty bar.
    if (QDateTime::currentMSecsSinceEpoch() - m_started < kProgressAfterMs)
        return;
    const qint64 total = m_job->total;
    m_progress->setValue(total > 0 ? int(1000 * m_job->done / total) : 0);
    m_progress->show();
}

void ImportWindow::finishReading()
{
    // Kept before stopReading resets m_job.
    const std::shared_ptr<Job> job = m_job;
    stopReading();
    m_progress->hide();
    // On a problem the table empties and the problem becomes the status. 导入 stays disabled as
    // startReading left it.
    if (!job->result.problem.isEmpty()) {
        m_model.setRows({});
        m_status->setText(job->result.problem);
        return;
    }
    m_model.setRows(job->result.rows);
    // Columns are fitted to their texts and then capped: a column wanting 500 px gets 360, one
    // wanting 120 keeps 120.
    m_table->resizeColumnsToContents();
    // A long note or summary is cut; its tooltip shows it whole.
    for (int column = 0; column < ImportRowsModel::ColumnCount; ++column)
        m_table->setColumnWidth(column, std::min(m_table->columnWidth(column), kWidestColumn));
    updateCounts();
}

void ImportWindow::updateCounts()
{
    // Indexed by the outcome's value, so every outcome must be below kImportOutcomeCount. Only
    // outcomes that occur are listed.
    std::array<int, kImportOutcomeCount> counts{};
    for (const ImportRow &row : m_model.rows())
        ++counts[size_t(row.outcome)];
    QStringList parts;
    for (int i = 0; i < kImportOutcomeCount; ++i) {
        if (counts[size_t(i)] > 0)
            parts << QStringLiteral("%1：%2 个").arg(outcomeText(ImportOutcome(i))).arg(counts[size_t(i)]);
    }
    qsizetype records = 0;
    const QList<bool> chosen = m_model.chosen();
    // Records, not rows: two ticked rows of 1 and 3 records give 4.
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        if (chosen[i])
            records += m_model.rows()[i].records.size();
    }
    if (m_model.rows().isEmpty())
        parts << QStringLiteral("文件中没有事件或待办事项");
    m_status->setText(parts.join(QStringLiteral("；")) + QStringLiteral("。选中的会添加 %1 条记录。").arg(records));
    // 导入 is enabled only when at least one record would be added.
    m_import->setEnabled(records > 0);
}
