#pragma once

#include "core/datafile/FileWriteResult.h"
#include "core/datafile/ScheduleRecord.h"
#include "core/datafile/WholeFileRead.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

// Why a write was refused or failed.
enum class WriteError {
    None,
    QuoteInField,     // a field holds a quotation mark, which the line format cannot store
    LineBreakInField, // a field holds CR or LF
    NotEncodable,     // a field holds a character GBK cannot store
    LineTooLong,      // the line would be longer than kLongestStoredLine: no reader could take it back
    TooManyRecords,   // the file would hold more than kMostRecords; see room
    FileError,        // opening, writing, syncing or replacing failed; the file is as it was
    // Writing failed after the new bytes reached the file and they could not be
    // taken back (or a rewrite could not be made lasting): the file may hold the
    // new content. Tell the user the record may be stored and read the file again.
    MaybeStored,
};

struct WriteResult {
    WriteError error = WriteError::None;
    int row = -1;         // index of the offending record (rewriteAll), 0 for appendRecord
    int field = -1;       // 0..3, the offending field
    QChar character;      // the offending character, for NotEncodable
    int room = -1;        // for TooManyRecords: how many records still fit
    FileWriteResult file; // the failed step and its reason, for FileError and MaybeStored

    bool ok() const { return error == WriteError::None; }
    bool mayBeStored() const { return error == WriteError::MaybeStored; }
    explicit operator bool() const { return ok(); }
};

struct ReadResult {
    QList<ScheduleRecord> records;
    bool exists = false; // the data file was there
    bool regular = true; // it was a regular file (a FIFO or a device is not read)
    // Every byte read and every line a whole, valid record. A last line
    // without its line end is torn (cut off by a crash): the writer ends every line.
    bool readWhole = true;
    qsizetype lines = 0; // lines in the file, listed or not (a last line without its LF too)
};

class DataFileLock;

// The one rule of what a line of the data file may hold: every reader takes a
// line of up to kLongestLine bytes, so no writer writes a longer one (its CR LF
// counted) and nothing is stored that cannot be read back.
inline constexpr qsizetype kLongestStoredLine = kLongestLine;
// The longest summary, in bytes of code page 936, that a writer shortening a
// summary keeps: the rest of the line is left for the other three fields.
inline constexpr qsizetype kLongestSummaryBytes = kLongestStoredLine - 1024;

// The most records the file holds: the start-up load looks at no more, so no
// writer adds a record beyond them.
inline constexpr int kMostRecords = 32767;

// The data file "Tavrel.db" (code page 936, CR LF, four quoted fields a line)
// in a given folder, with its temporary companion "~temp.tmp" during a rewrite.
// Each operation opens, works and closes; nothing stays open between calls.
class ScheduleFile {
public:
    explicit ScheduleFile(QString folder);

    // Enough of the data file's state to tell that something else changed it.
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        // Of the bytes: size and time alone miss a program that rewrites the file
        // in place within one tick of the file system's clock or puts the old time back.
        size_t digest = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    Stamp stamp() const;

    QString folder() const { return m_folder; }
    QString dataPath() const;
    QString tempPath() const;
    bool exists() const;

    // The bytes of one record's line, or why it cannot be written faithfully
    // (a line longer than kLongestStoredLine is refused too).
    static WriteResult encodeLine(const ScheduleRecord &record, QByteArray &out);

    // Appends one line; creates the file when missing. Never writes a changed text.
    // A FileError has left the file as it was; see MaybeStored for the rest.
    // Takes the data file's lock for the append (DataFileLock).
    WriteResult appendRecord(const ScheduleRecord &record) const;
    // Appends the records' lines: all of them or none, whatever happens to the
    // process. One line goes in one short write at the end of the file, cut
    // back when a step fails; several replace the whole file by the old bytes
    // with the lines added, as a rewrite does, so a kill halfway leaves the old
    // file. Nothing is added when the file would then hold more than
    // kMostRecords records (TooManyRecords, with how many fit). SIGTERM, SIGHUP
    // and SIGINT during the write end the process only after it (DeferredEnd).
    // Takes the data file's lock for the append.
    WriteResult appendRecords(const QList<ScheduleRecord> &records) const;
    // The same under the lock the caller holds. Given `known`, the stamp the
    // caller last had of the file: when the file was as it says, it becomes
    // the stamp of the file with the lines, taken from the bytes read for that
    // check and the bytes written; otherwise it is left as it was.
    WriteResult appendRecords(const DataFileLock &held, const QList<ScheduleRecord> &records,
                              Stamp *known = nullptr) const;

    // The failed write that stands for a lock that could not be taken: the
    // file is as it was.
    static WriteResult lockFailure(const DataFileLock &lock);

    // Decides on a record's date rule alone whether a read keeps it.
    using DateSpecFilter = std::function<bool(QStringView dateSpec)>;

    // Every record in file order, or only those whose date rule the filter
    // lists (the others are passed over undecoded). A missing file is zero records.
    // Given a stamp, it is filled from this very read: the file's state taken
    // before reading (a change during the read then shows as a change) and the
    // digest of the bytes read, so the file is not read a second time for it.
    ReadResult readAll(const DateSpecFilter &listed = {}, Stamp *stampOfRead = nullptr) const;

    // Receives the records of a read one by one, in file order.
    using RecordTaker = std::function<void(ScheduleRecord &&record)>;
    // The same read handing each record to `take` as soon as it is read, so
    // the records need not be gathered in a list first; the result's list
    // stays empty. The file is read through a small buffer, never whole.
    ReadResult readEach(const RecordTaker &take, const DateSpecFilter &listed = {}, Stamp *stampOfRead = nullptr) const;

    // The data file's size in bytes, -1 when it is not there.
    qint64 size() const;
    // How many records to make room for before reading a file of this size.
    static qsizetype recordsToReserve(qint64 fileSize);

    // Parses file bytes; exposed so tests and the fuzzer read without a file.
    static ReadResult parse(const QByteArray &bytes, const DateSpecFilter &listed = {});

    // Replaces the whole content atomically: the data file is either the old
    // bytes or the new ones, never half-written, and no temporary file is left.
    // A data file that is a symbolic link stays one: the file it names is
    // replaced, in that file's folder. A leftover "~temp.tmp" is removed first
    // (an empty folder of that name too); when it cannot be, the detail says so.
    // Takes the data file's lock for the rewrite (DataFileLock).
    WriteResult rewriteAll(const QList<ScheduleRecord> &records) const;
    // The same under the lock the caller holds; after a successful rewrite,
    // `written` (when given) is the new file's stamp, its digest taken from the
    // bytes written rather than from a second read.
    WriteResult rewriteAll(const DataFileLock &held, const QList<ScheduleRecord> &records,
                           Stamp *written = nullptr) const;

private:
    // Several lines added by replacing the whole file (see appendRecords).
    WriteResult appendByReplace(QByteArray lines, qsizetype count, Stamp *known) const;
    // The refusal when `added` records more than `stored` pass kMostRecords.
    static std::optional<WriteResult> tooMany(qsizetype stored, qsizetype added);
    // The checked whole-file replace of every rewrite and of a many-line append.
    WriteResult replaceContent(const QByteArray &content, Stamp *written) const;

    QString m_folder;
};

// The two file names in the program folder.
inline const QString kDataFileName = QStringLiteral("Tavrel.db");
inline const QString kTempFileName = QStringLiteral("~temp.tmp");
