#pragma once

#include "core/datafile/FileWriteResult.h"
#include "core/datafile/ScheduleRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The alarms put off for a few minutes: which record rings again and at which
// minute. Kept in a small file in the data folder, so a put-off alarm still
// rings after the program was restarted. Each one rings once and is then gone.
class SnoozeList {
public:
    struct Snooze {
        ScheduleRecord record; // the four texts as the alarm showed them
        QDateTime due;         // the minute it rings again (seconds are 0)

        friend bool operator==(const Snooze &, const Snooze &) = default;
    };

    // The list kept in `path`; load() reads it.
    explicit SnoozeList(QString path);

    const QString &path() const { return m_path; }
    // Reads the file. A missing file is an empty list; a file that cannot be
    // read or understood is ignored with a warning on stderr (and replaced at
    // the next change), as is one that is not a regular file or larger than kLargestFile.
    void load();

    // A snooze takes some 150 bytes: room for thousands, far more than anyone puts off.
    static constexpr qint64 kLargestFile = 1024 * 1024;

    const QList<Snooze> &snoozes() const { return m_snoozes; }
    bool isEmpty() const { return m_snoozes.isEmpty(); }

    // Adds the records to ring again at `due` (taken to the minute) and writes
    // the file. On a failed write the list is as it was.
    FileWriteResult add(const QList<ScheduleRecord> &records, const QDateTime &due);

    // Takes the snoozes due at or before `now`, in the order they were added,
    // and writes the file without them. A failed write is warned about on
    // stderr: the snoozes are taken all the same, so none rings twice in this run.
    QList<Snooze> takeDue(const QDateTime &now);

    // The file's content for a list, and a list from a file's content (nothing
    // when the content is not a list of snoozes).
    static QByteArray encode(const QList<Snooze> &snoozes);
    static std::optional<QList<Snooze>> decode(const QByteArray &bytes);

private:
    FileWriteResult save(const QList<Snooze> &snoozes) const;

    QString m_path;
    QList<Snooze> m_snoozes;
};

// The file's name in the data folder.
inline const QString kSnoozeFileName = QStringLiteral("Tavrel.snooze");
