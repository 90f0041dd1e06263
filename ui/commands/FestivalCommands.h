#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "ui/commands/FestivalsDialog.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

struct CommandContext;

// The record menu's 添加传统节日: the festivals chosen in the dialog added as
// lunar items in one checked append through the store, never one already
// stored: what is missing is decided under the data file's lock.
class FestivalCommands : public QObject {
    Q_OBJECT
public:
    FestivalCommands(const CommandContext &ctx, QObject *parent);

    // The menu item's handler: opens the dialog. Public so tests call it directly.
    void chooseFestivals();
    // Adds the festivals named (those not stored yet) and reports a failed write.
    void addFestivals(const QStringList &chosen);
    FestivalsDialog *dialog() const { return m_dialog; }

private:
    // The stored records, or nothing (after telling the user) when the data
    // file cannot be read whole: a festival might then be added twice.
    std::optional<QList<ScheduleRecord>> storedRecords();
    // The notice that the data file cannot be read whole, so nothing is added.
    void tellUnreadable();

    const CommandContext &m_ctx;
    QPointer<FestivalsDialog> m_dialog;
};
