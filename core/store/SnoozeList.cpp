/*
 * Keeps the postponed reminders in memory and in a JSON file at m_path. load replaces the
 * in-memory list with what the file holds. add and takeDue work on a copy of the list and write it
 * back whole through the durable writer. Each entry holds a record's four texts and a due time cut
 * to the minute. add keeps its new list only when the write succeeded or may have reached the
 * file, while takeDue drops due entries from memory even when the rewrite fails, and then warns on
 * stderr.
 */
#include "core/store/SnoozeList.h"

#include "core/datafile/DurableFile.h"
#include "core/datafile/WholeFileRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <utility>

namespace {

// Due times are kept to the minute; a "due" text in any other form does not parse, and decode then
// rejects the whole file.
const QString kDueFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm");
const QString kFields[] = {QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("summary"),
                           QStringLiteral("setting")};

// Drops seconds and milliseconds: 09:30:45.120 becomes 09:30, which kDueFormat writes and reads
// back unchanged.
QDateTime toMinute(const QDateTime &moment)
{
    return QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute()));
}

void warn(const QString &text)
{
    std::fprintf(stderr, "Tavrel: %s\n", text.toLocal8Bit().constData());
}

} // namespace

SnoozeList::SnoozeList(QString path) : m_path(std::move(path))
{
}

QByteArray SnoozeList::encode(const QList<Snooze> &snoozes)
{
    QJsonArray list;
    for (const Snooze &snooze : snoozes) {
        const QString texts[] = {snooze.record.dateSpec, snooze.record.time, snooze.record.summary,
                                 snooze.record.reminderSetting};
        QJsonObject entry;
        entry.insert(QStringLiteral("due"), snooze.due.toString(kDueFormat));
        for (int i = 0; i < 4; ++i)
            entry.insert(kFields[i], texts[i]);
        list.append(entry);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

// Any bad entry (not an object, a field missing or not a string, an unreadable due) rejects the
// whole text rather than being skipped, so load then ignores the file.
std::optional<QList<SnoozeList::Snooze>> SnoozeList::decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Snooze> snoozes;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject entry = value.toObject();
        Snooze snooze;
        snooze.due = QDateTime::fromString(entry.value(QStringLiteral("due")).toString(), kDueFormat);
        QString texts[4];
        for (int i = 0; i < 4; ++i) {
            const QJsonValue text = entry.value(kFields[i]);
            if (!text.isString())
                return std::nullopt;
            texts[i] = text.toString();
        }
        if (!snooze.due.isValid())
            return std::nullopt;
        snooze.record = ScheduleRecord{texts[0], texts[1], texts[2], texts[3]};
        snoozes.append(snooze);
    }
    return snoozes;
}

void SnoozeList::load()
{
    // Cleared first, so a missing, unreadable or broken file leaves no snoozes.
    m_snoozes.clear();
    const WholeFileRead file = readWholeFile(m_path, kLargestFile);
    if (!file.exists)
        return;
    if (!file.readWhole) {
        warn(QStringLiteral("无法读取提醒延后文件 %1（%2），已忽略。").arg(m_path, file.error));
        return;
    }
    const std::optional<QList<Snooze>> read = decode(file.bytes);
    if (!read) {
        warn(QStringLiteral("提醒延后文件 %1 已损坏，已忽略。").arg(m_path));
        return;
    }
    m_snoozes = *read;
}

FileWriteResult SnoozeList::save(const QList<Snooze> &snoozes) const
{
    return DurableFile::writeWhole(m_path, encode(snoozes));
}

FileWriteResult SnoozeList::add(const QList<ScheduleRecord> &records, const QDateTime &due)
{
    QList<Snooze> changed = m_snoozes;
    for (const ScheduleRecord &record : records)
        changed.append(Snooze{record, toMinute(due)});
    const FileWriteResult written = save(changed);
    // When the write may have reached the file, memory follows it too, so the list matches what a
    // later load could find.
    if (written.ok() || written.mayBeStored)
        m_snoozes = std::move(changed);
    return written;
}

QList<SnoozeList::Snooze> SnoozeList::takeDue(const QDateTime &now)
{
    QList<Snooze> due;
    QList<Snooze> kept;
    for (const Snooze &snooze : std::as_const(m_snoozes))
        (snooze.due <= now ? due : kept).append(snooze);
    // Nothing due means no rewrite of the file.
    if (due.isEmpty())
        return due;
    // The due entries leave memory before the save, so a failed save only warns and they are not
    // returned again this run.
    m_snoozes = std::move(kept);
    if (const FileWriteResult written = save(m_snoozes); !written.ok())
        warn(QStringLiteral("提醒延后文件 %1 无法改写：%2").arg(m_path, written.detail()));
    return due;
}
