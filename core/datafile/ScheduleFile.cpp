#include "core/datafile/ScheduleFile.h"

#include "core/datafile/DataFileLock.h"
#include "core/datafile/DeferredEnd.h"
#include "core/datafile/DurableFile.h"
#include "core/datafile/Gbk.h"
#include "core/datafile/ScheduleLines.h"
#include "core/datafile/SharedTexts.h"
#include "core/datafile/TextBlocks.h"
#include "core/datafile/WholeFileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More records than the program is built for (32,767) grow the list as needed.
constexpr qsizetype kReserveLimit = 65536;

const QString &fieldOf(const ScheduleRecord &record, int field)
{
    switch (field) {
    case 0:
        return record.dateSpec;
    case 1:
        return record.time;
    case 2:
        return record.summary;
    default:
        return record.reminderSetting;
    }
}

// The field that makes a line too long: the longest one.
int longestField(const ScheduleRecord &record)
{
    int longest = 0;
    for (int field = 1; field < 4; ++field) {
        if (fieldOf(record, field).size() > fieldOf(record, longest).size())
            longest = field;
    }
    return longest;
}

// The first character the line format cannot hold (a quotation mark, CR or LF).
qsizetype firstUnstorable(QStringView text, WriteError &why)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'"') {
            why = WriteError::QuoteInField;
            return i;
        }
        if (c == u'\r' || c == u'\n') {
            why = WriteError::LineBreakInField;
            return i;
        }
    }
    return -1;
}

// True when the file ends in the middle of a line (a torn last line), so an
// appended record must start on a fresh line. Only a regular file is looked
// at, opened without blocking; the append itself refuses anything else.
bool endsInsideLine(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    char last = '\n';
    const bool torn = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
                      ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
    ::close(fd);
    return torn;
}

// Counts the records in a file's lines, as a read would find them, without decoding them.
class RecordCounter {
public:
    void add(QByteArrayView piece)
    {
        const char *pos = piece.data();
        const char *const end = pos + piece.size();
        LineFields line;
        while (pos < end) {
            pos = splitNextLine(pos, end, line);
            if (line.hasRecord())
                ++m_records;
        }
    }
    qsizetype records() const { return m_records; }

private:
    qsizetype m_records = 0;
};

// Turns what a file write did into the caller's result.
void fileFailure(const DurableFile::Result &written, WriteResult &result)
{
    if (written.ok())
        return;
    result.error = written.mayBeStored ? WriteError::MaybeStored : WriteError::FileError;
    result.file = written;
}

// Removes what a crashed rewrite left at the temporary name: a file, a link
// (not what it names) or an empty folder. Empty text on success, otherwise what
// blocks the rewrite.
FileWriteResult clearTemporaryNameAt(const QString &path);

// The same, with the temporary file named in the failed step: the user learns what blocks the rewrite.
FileWriteResult clearTemporaryName(const QString &path)
{
    FileWriteResult result = clearTemporaryNameAt(path);
    if (!result.ok())
        result.step += QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path));
    return result;
}

FileWriteResult clearTemporaryNameAt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT ? FileWriteResult() : DurableFile::failure("clear temporary name", errno);
    if (S_ISDIR(info.st_mode)) {
        // A folder that is not empty stands where the new file must be made.
        if (::rmdir(name.constData()) != 0)
            return DurableFile::failure("clear temporary name", errno == ENOTEMPTY ? EISDIR : errno);
        return {};
    }
    if (::unlink(name.constData()) != 0)
        return DurableFile::failure("clear temporary name", errno);
    return {};
}

} // namespace

ScheduleFile::ScheduleFile(QString folder) : m_folder(std::move(folder))
{
}

QString ScheduleFile::dataPath() const
{
    return QDir(m_folder).filePath(kDataFileName);
}

QString ScheduleFile::tempPath() const
{
    return QDir(m_folder).filePath(kTempFileName);
}

namespace {

// The file's state as the file system tells it, without its digest.
ScheduleFile::Stamp statStamp(const QString &path)
{
    ScheduleFile::Stamp stamp;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.inode = info.st_ino;
    return stamp;
}

} // namespace

ScheduleFile::Stamp ScheduleFile::stamp() const
{
    Stamp stamp = statStamp(dataPath());
    if (!stamp.exists)
        return stamp;
    // The same digest as a read of the records takes of the same bytes.
    stamp.digest = readFileInLines(dataPath(), [](QByteArrayView) {}).digest.value();
    return stamp;
}

bool ScheduleFile::exists() const
{
    return QFileInfo::exists(dataPath());
}

WriteResult ScheduleFile::encodeLine(const ScheduleRecord &record, QByteArray &out)
{
    const qsizetype start = out.size();
    for (int field = 0; field < 4; ++field) {
        const QString &text = fieldOf(record, field);
        WriteError why = WriteError::None;
        qsizetype bad = firstUnstorable(text, why);
        QByteArray &target = out;
        if (field > 0)
            target.append(',');
        target.append('"');
        const std::optional<qsizetype> unencodable =
            Gbk::encodeAppend(bad < 0 ? QStringView(text) : QStringView(text).left(bad), target);
        if (unencodable) {
            bad = *unencodable;
            why = WriteError::NotEncodable;
        }
        if (bad >= 0) {
            out.truncate(start);
            WriteResult result;
            result.error = why;
            result.row = 0;
            result.field = field;
            result.character = text[bad];
            return result;
        }
        target.append('"');
    }
    out.append("\r\n", 2);
    if (out.size() - start > kLongestStoredLine) {
        out.truncate(start);
        WriteResult result;
        result.error = WriteError::LineTooLong;
        result.row = 0;
        result.field = longestField(record);
        return result;
    }
    return {};
}

WriteResult ScheduleFile::lockFailure(const DataFileLock &lock)
{
    WriteResult result;
    result.error = WriteError::FileError;
    result.file = lock.failure();
    return result;
}

WriteResult ScheduleFile::appendRecord(const ScheduleRecord &record) const
{
    return appendRecords({record});
}

WriteResult ScheduleFile::appendRecords(const QList<ScheduleRecord> &records) const
{
    const DataFileLock lock(m_folder);
    if (!lock.held())
        return lockFailure(lock);
    return appendRecords(lock, records);
}

WriteResult ScheduleFile::appendRecords(const DataFileLock &, const QList<ScheduleRecord> &records, Stamp *known) const
{
    QByteArray lines;
    WriteResult result;
    for (qsizetype i = 0; i < records.size(); ++i) {
        QByteArray line;
        result = encodeLine(records[i], line);
        if (!result) {
            result.row = int(i);
            return result;
        }
        lines += line;
    }
    const DeferredEnd deferred;
    if (records.size() > 1)
        return appendByReplace(lines, records.size(), known);
    // Under the lock nothing else writes: the file as it is now, checked
    // against what the caller knew, plus our line is the file after the append.
    const Stamp state = statStamp(dataPath());
    RecordCounter counter;
    std::optional<FileReadStatus> before =
        readFileInLines(dataPath(), [&counter](QByteArrayView piece) { counter.add(piece); });
    if (const auto full = tooMany(counter.records(), records.size()))
        return *full;
    if (known) {
        Stamp read = state;
        if (read.exists)
            read.digest = before->digest.value();
        if (read != *known || !before->readWhole)
            before.reset();
    }
    if (endsInsideLine(dataPath()))
        lines.prepend("\r\n", 2);
    fileFailure(DurableFile::append(dataPath(), lines), result);
    if (result && known && before) {
        before->digest.add(lines);
        Stamp after = statStamp(dataPath());
        after.digest = before->digest.value();
        *known = after;
    }
    return result;
}

WriteResult ScheduleFile::appendByReplace(QByteArray lines, qsizetype count, Stamp *known) const
{
    WriteResult result;
    const Stamp state = statStamp(dataPath());
    const WholeFileRead old = readWholeFile(dataPath());
    if (old.exists && (!old.regular || !old.readWhole)) {
        // Only bytes read whole can be written back whole.
        result.error = WriteError::FileError;
        result.file = FileWriteResult{QStringLiteral("读取记录文件"), old.error};
        return result;
    }
    RecordCounter counter;
    counter.add(old.bytes);
    if (const auto full = tooMany(counter.records(), count))
        return *full;
    // Every byte of the old file stays as it was; a torn last line is ended
    // first, so the first new record starts a line of its own.
    QByteArray content = old.bytes;
    if (!content.isEmpty() && !content.endsWith('\n'))
        content.append("\r\n", 2);
    content += lines;
    lines.clear();
    Stamp read = state;
    if (read.exists)
        read.digest = old.digest.value();
    const bool knewFile = known && read == *known;
    return replaceContent(content, knewFile ? known : nullptr);
}

std::optional<WriteResult> ScheduleFile::tooMany(qsizetype stored, qsizetype added)
{
    if (stored + added <= kMostRecords)
        return std::nullopt;
    WriteResult result;
    result.error = WriteError::TooManyRecords;
    result.room = int(std::max<qsizetype>(0, kMostRecords - stored));
    const QString most = QStringLiteral("记录文件最多保存 %1 条记录，已有 %2 条").arg(kMostRecords).arg(stored);
    result.file = FileWriteResult{
        QStringLiteral("添加记录"),
        result.room > 0 ? QStringLiteral("%1，只能再添加 %2 条，这次要添加 %3 条").arg(most).arg(result.room).arg(added)
                        : QStringLiteral("%1，不能再添加").arg(most)};
    return result;
}

namespace {

// Takes the data file's lines apart as they come, in pieces of whole lines,
// and hands each record on. Date rules, times and settings repeat from line to
// line and share their strings; the summaries are decoded into shared blocks.
class RecordReader {
public:
    RecordReader(const ScheduleFile::DateSpecFilter &listed, const ScheduleFile::RecordTaker &take)
        : m_listed(listed), m_take(take)
    {
    }

    void read(QByteArrayView piece)
    {
        // Only the last piece of a file can end inside a line.
        if (const qsizetype open = openLineStart(piece); open >= 0) {
            m_openEnd = true;
            ++m_lines;
            piece.truncate(open);
        }
        const char *pos = piece.data();
        const char *const end = pos + piece.size();
        LineFields line;
        while (pos < end) {
            ++m_lines;
            if (m_listed) {
                // The date rule is read first and tested once for each different
                // rule; a line the filter does not list needs no further reading.
                const void *lf = std::memchr(pos, '\n', size_t(end - pos));
                const char *lineEnd = lf ? static_cast<const char *>(lf) : end;
                const char *contentEnd = lineEnd > pos && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
                const QByteArrayView content(pos, contentEnd - pos);
                pos = lf ? lineEnd + 1 : end;
                const QByteArrayView rule = firstField(content);
                if (auto *slot = m_dateSpecs.find(rule)) {
                    if (!slot->selected)
                        slot->selected = m_listed(slot->text);
                    if (!*slot->selected)
                        continue;
                } else if (!m_listed(Gbk::decode(rule.data(), rule.size()))) {
                    continue;
                }
                // Split as the whole read splits: only the CR right before the LF is not content.
                line = splitLine(QByteArrayView(content.data(), lineEnd - content.data()));
            } else {
                pos = splitNextLine(pos, end, line);
            }
            m_whole = m_whole && line.whole();
            if (!line.hasRecord())
                continue;
            const auto &f = line.fields;
            m_take(ScheduleRecord{m_dateSpecs.get(f[0], &m_clean), m_times.get(f[1], &m_clean),
                                  m_summaries.decode(f[2], &m_clean), m_settings.get(f[3], &m_clean)});
        }
    }

    // How the lines read so far came apart.
    void finish(ReadResult &result) const
    {
        result.exists = true;
        result.lines = m_lines;
        result.readWhole = m_whole && m_clean && !m_openEnd;
    }

private:
    const ScheduleFile::DateSpecFilter &m_listed;
    const ScheduleFile::RecordTaker &m_take;
    // A year has 366 fixed dates and 39 other rules; lunar month-days add
    // about 740 (with the leap months) and single days one for each day of the
    // years a list spans: a list of three years of single days fills half the slots.
    SharedTexts<4096> m_dateSpecs;
    SharedTexts<1024> m_times; // a day has 1,440 minutes; lists use a few hundred
    SharedTexts<256> m_settings;
    TextBlocks m_summaries;
    qsizetype m_lines = 0;
    bool m_clean = true;
    bool m_whole = true;
    // The bytes end inside a line that is not blank: a line the writer, which
    // ends every line, did not finish ("a","b","c", cut after a comma). It is
    // no record, and the read is not whole.
    bool m_openEnd = false;

    // Where such a last line starts, or -1. A CR at the very end counts as its
    // line end: the fields before it are all there.
    static qsizetype openLineStart(QByteArrayView piece)
    {
        bool blank = true;
        for (qsizetype i = piece.size(); i > 0; --i) {
            const char c = piece[i - 1];
            if (c == '\n')
                return blank ? -1 : i;
            if (c == '\r' && i == piece.size())
                return -1;
            if (c != ' ' && c != '\t')
                blank = false;
        }
        return blank ? -1 : 0;
    }
};

// The records a read hands on, gathered in a list with room for about
// `expected` of them (a list that must grow moves its records by plain copy).
ReadResult gathered(qsizetype expected, const std::function<ReadResult(const ScheduleFile::RecordTaker &)> &read)
{
    QList<ScheduleRecord> records;
    records.reserve(expected);
    ReadResult result = read([&records](ScheduleRecord &&record) { records.append(std::move(record)); });
    result.records = std::move(records);
    return result;
}

} // namespace

qint64 ScheduleFile::size() const
{
    const Stamp stamp = statStamp(dataPath());
    return stamp.exists ? stamp.size : -1;
}

// Room for about as many records as the file holds, without counting its
// lines first: a line as written takes some 50 to 90 bytes. Capped, so a file
// of short lines reserves little.
qsizetype ScheduleFile::recordsToReserve(qint64 fileSize)
{
    return fileSize <= 0 ? 0 : std::min<qsizetype>(qsizetype(fileSize / 48 + 1), kReserveLimit);
}

ReadResult ScheduleFile::readEach(const RecordTaker &take, const DateSpecFilter &listed, Stamp *stampOfRead) const
{
    if (stampOfRead)
        *stampOfRead = statStamp(dataPath());
    RecordReader reader(listed, take);
    const FileReadStatus file = readFileInLines(dataPath(), [&reader](QByteArrayView piece) { reader.read(piece); });
    if (stampOfRead && stampOfRead->exists)
        stampOfRead->digest = file.digest.value();
    if (!file.exists)
        return {{}, false, true};
    ReadResult result;
    reader.finish(result);
    result.regular = file.regular;
    result.readWhole = result.readWhole && file.readWhole && file.regular;
    return result;
}

ReadResult ScheduleFile::readAll(const DateSpecFilter &listed, Stamp *stampOfRead) const
{
    return gathered(listed ? 0 : recordsToReserve(size()),
                    [&](const RecordTaker &take) { return readEach(take, listed, stampOfRead); });
}

ReadResult ScheduleFile::parse(const QByteArray &bytes, const DateSpecFilter &listed)
{
    return gathered(listed ? 0 : recordsToReserve(bytes.size()), [&](const RecordTaker &take) {
        RecordReader reader(listed, take);
        reader.read(bytes);
        ReadResult result;
        reader.finish(result);
        return result;
    });
}

WriteResult ScheduleFile::rewriteAll(const QList<ScheduleRecord> &records) const
{
    const DataFileLock lock(m_folder);
    if (!lock.held())
        return lockFailure(lock);
    return rewriteAll(lock, records);
}

WriteResult ScheduleFile::rewriteAll(const DataFileLock &, const QList<ScheduleRecord> &records, Stamp *written) const
{
    QByteArray content;
    content.reserve(records.size() * 64);
    for (int row = 0; row < records.size(); ++row) {
        WriteResult result = encodeLine(records[row], content);
        if (!result) {
            result.row = row;
            return result;
        }
    }
    const DeferredEnd deferred;
    return replaceContent(content, written);
}

WriteResult ScheduleFile::replaceContent(const QByteArray &content, Stamp *written) const
{
    WriteResult result;
    const QString target = DurableFile::finalTarget(dataPath());
    if (target.isEmpty()) {
        result.error = WriteError::FileError;
        result.file = DurableFile::failure("follow links", errno);
        return result;
    }
    // The data file is replaced in its own folder, where a rename can reach it.
    // That is the program folder with its "~temp.tmp", unless the data file is
    // a link into another folder; there a name of our own is drawn instead of
    // removing whatever "~temp.tmp" someone keeps in that folder.
    if (QFileInfo(target).absolutePath() != QFileInfo(dataPath()).absolutePath()) {
        fileFailure(DurableFile::replaceBeside(target, content), result);
    } else {
        result.file = clearTemporaryName(tempPath());
        if (!result.file.ok()) {
            result.error = WriteError::FileError;
            return result;
        }
        fileFailure(DurableFile::replace(tempPath(), target, content), result);
    }
    if (result && written) {
        // The file is ours until the lock is given back: its state is what we wrote.
        *written = statStamp(dataPath());
        ContentDigest digest;
        digest.add(content);
        written->digest = digest.value();
    }
    return result;
}
