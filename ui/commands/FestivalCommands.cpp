/*
 * Adds the traditional festivals the user picks. chooseFestivals reads the data file to learn
 * which festivals are already stored and opens FestivalsDialog with those ticked. Accepting the
 * dialog calls addFestivals, which decides again, inside the store's checked append, what is still
 * missing. If the data file can be read only in part, both steps stop with the same notice. A
 * failed write is reported, and when it may still have stored something, the query is reloaded
 * first.
 */
#include "ui/commands/FestivalCommands.h"

#include "core/rules/Festivals.h"
#include "core/store/ScheduleStore.h"
#include "platform/Dialogs.h"
#include "ui/commands/CommandContext.h"
#include "ui/common/ChangeReport.h"
#include "ui/common/NoticeBox.h"
#include "ui/common/QueryState.h"
#include "ui/common/WriteReport.h"
#include "ui/main/RecordMenu.h"

#include <QAction>
#include <QDir>

FestivalCommands::FestivalCommands(const CommandContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FestivalCommands"));
    connect(ctx.menu.action(RecordMenu::Item::AddFestivals), &QAction::triggered, this,
            &FestivalCommands::chooseFestivals);
}

void FestivalCommands::tellUnreadable()
{
    showNotice(*m_ctx.services.dialogs, m_ctx.window,
               Notice{QStringLiteral("提示"),
                      QStringLiteral("Tavrel记录文件“%1”无法完整读取，不知道哪些节日已经保存；没有添加。")
                          .arg(QDir::toNativeSeparators(m_ctx.store.file().dataPath())),
                      Notice::Icon::Exclamation});
}

std::optional<QList<ScheduleRecord>> FestivalCommands::storedRecords()
{
    const ReadResult read = m_ctx.store.file().readAll();
    // A data file that does not exist yet counts as holding no records, so every festival is
    // offered. Only an existing file that was read in part stops the command.
    if (read.exists && !read.readWhole) {
        tellUnreadable();
        return std::nullopt;
    }
    return read.records;
}

void FestivalCommands::chooseFestivals()
{
    const std::optional<QList<ScheduleRecord>> stored = storedRecords();
    if (!stored)
        return;
    QStringList storedNames;
    for (const Festival &festival : traditionalFestivals()) {
        // A festival counts as stored when festivalRecordsToAdd, given just that name, finds
        // nothing left to add against the stored records.
        if (festivalRecordsToAdd({festival.name}, *stored).isEmpty())
            storedNames.append(festival.name);
    }
    // Any dialog still open is closed first, so only one is ever pending. m_dialog is a QPointer,
    // so it turns null once a closed dialog deletes itself.
    if (m_dialog)
        m_dialog->close();
    auto *dialog = new FestivalsDialog(m_ctx.window, storedNames);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The lambda reads the ticks from the dialog in the accepted signal, before WA_DeleteOnClose
    // deletes it.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { addFestivals(dialog->chosen()); });
    m_dialog = dialog;
    // open() shows the dialog window-modal and returns at once. Adding happens later, only if the
    // dialog is accepted.
    dialog->open();
}

void FestivalCommands::addFestivals(const QStringList &chosen)
{
    if (chosen.isEmpty())
        return;
    // What is missing is decided from the file as it is under the data file's
    // lock, as an import decides: festivals added meanwhile (by an import of
    // the same items, say) are not added twice.
    ScheduleStore &store = m_ctx.store;
    // The lambda gets the records as they stand under the lock. Its result is exactly what is
    // appended, so a festival stored in the meantime comes back as nothing to add.
    const ScheduleStore::CheckedAppend added = store.appendChosen(
        [&chosen](const QList<ScheduleRecord> &stored) { return festivalRecordsToAdd(chosen, stored); });
    if (!added.readWhole) {
        tellUnreadable();
        return;
    }
    const WriteResult &written = added.write;
    // The write failed, but the file may hold the festivals anyway. The grid is reloaded before
    // the report so it shows what the file now contains.
    if (written.mayBeStored()) {
        m_ctx.query.reloadEveryRecord();
        reportWriteFailure(*m_ctx.services.dialogs, m_ctx.window, kDataFileRole, store.file().dataPath(), written.file,
                           mayBeStoredConsequence(QStringLiteral("这些传统节日")));
        return;
    }
    // On a full success nothing is said. Among the failures, only TooManyRecords gets a different
    // advice.
    if (!written) {
        reportWriteFailure(*m_ctx.services.dialogs, m_ctx.window, kDataFileRole, store.file().dataPath(), written.file,
                           written.error == WriteError::TooManyRecords
                               ? QStringLiteral("传统节日没有添加；请先删除不再需要的记录。")
                               : QStringLiteral("传统节日未能保存；请检查数据文件夹是否可写后再试。"));
    }
}
