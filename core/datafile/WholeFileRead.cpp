#include "core/datafile/WholeFileRead.h"

#include <QFile>
#include <QHashFunctions>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

void ContentDigest::add(QByteArrayView bytes)
{
    const char *pos = bytes.data();
    qsizetype left = bytes.size();
    if (!m_tail.isEmpty()) {
        const qsizetype taken = std::min(left, kBlockSize - m_tail.size());
        m_tail.append(pos, taken);
        pos += taken;
        left -= taken;
        if (m_tail.size() < kBlockSize)
            return;
        m_folded = qHashBits(m_tail.constData(), size_t(kBlockSize), m_folded);
        m_tail.clear();
    }
    for (; left >= kBlockSize; pos += kBlockSize, left -= kBlockSize)
        m_folded = qHashBits(pos, size_t(kBlockSize), m_folded);
    if (left > 0)
        m_tail.append(pos, left);
}

size_t ContentDigest::value() const
{
    return m_tail.isEmpty() ? m_folded : qHashBits(m_tail.constData(), size_t(m_tail.size()), m_folded);
}

namespace {

constexpr qsizetype kBlockSize = ContentDigest::kBlockSize;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file at path opened for reading, or why not. Opened without blocking (a
// FIFO without a writer would hold the program for ever) and kept only when
// it is a regular file: a FIFO, a device such as /dev/zero or a folder is
// never read. A link is followed: the data file may be one.
struct OpenedFile {
    int fd = -1;
    qint64 size = 0;
};

OpenedFile openRegular(const QString &path, FileReadStatus &status)
{
    OpenedFile opened;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status.exists = errno != ENOENT;
        if (status.exists)
            status.error = systemText(errno);
        return opened;
    }
    status.exists = true;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        status.error = systemText(errno);
        ::close(fd);
        return opened;
    }
    if (!S_ISREG(info.st_mode)) {
        status.regular = false;
        status.error = S_ISDIR(info.st_mode) ? QStringLiteral("这是一个文件夹，不是文件")
                                             : QStringLiteral("这不是普通文件（是管道、设备或套接字）");
        ::close(fd);
        return opened;
    }
    opened.fd = fd;
    opened.size = info.st_size;
    return opened;
}

// Fills [at, at + size) from the file unless the file ends first; -1 on an error.
qint64 readBlock(int fd, char *at, qint64 size, int &error)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, at + got, size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return got > 0 ? got : -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

QString lineTooLongText()
{
    return QStringLiteral("有一行超过 %1 字节，不是本程序写的行").arg(kLongestLine);
}

} // namespace

FileReadStatus readFileInLines(const QString &path, const std::function<void(QByteArrayView)> &take)
{
    FileReadStatus status;
    const OpenedFile file = openRegular(path, status);
    if (file.fd < 0)
        return status;
    // Room for a block after the longest line kept; less than the size at
    // which the allocator maps fresh pages from the system for every read.
    qsizetype capacity = kBlockSize + 4096;
    std::unique_ptr<char[]> buffer(new char[size_t(capacity)]);
    qsizetype kept = 0;       // the start of an unfinished line, at the front of the buffer
    bool skipping = false;    // inside a line too long to take, up to its line feed
    bool tooLongLine = false; // a line was passed over
    int error = 0;
    for (;;) {
        if (capacity - kept < kBlockSize) {
            // A line longer than a block: room for the next block after it.
            const qsizetype grown = 2 * capacity;
            std::unique_ptr<char[]> larger(new char[size_t(grown)]);
            std::memcpy(larger.get(), buffer.get(), size_t(kept));
            buffer = std::move(larger);
            capacity = grown;
        }
        char *const block = buffer.get() + kept;
        const qint64 n = readBlock(file.fd, block, kBlockSize, error);
        if (n <= 0)
            break;
        status.size += n;
        status.digest.add(QByteArrayView(block, n));
        const qsizetype filled = kept + qsizetype(n);
        const char *firstLf = static_cast<const char *>(std::memchr(block, '\n', size_t(n)));
        if (skipping && firstLf) {
            // The rest of the long line is dropped with its line feed.
            const qsizetype after = firstLf + 1 - buffer.get();
            std::memmove(buffer.get(), buffer.get() + after, size_t(filled - after));
            kept = 0;
            skipping = false;
            const qsizetype rest = filled - after;
            const void *lastLf = ::memrchr(buffer.get(), '\n', size_t(rest));
            if (lastLf) {
                const qsizetype whole = static_cast<const char *>(lastLf) + 1 - buffer.get();
                take(QByteArrayView(buffer.get(), whole));
                kept = rest - whole;
                std::memmove(buffer.get(), buffer.get() + whole, size_t(kept));
            } else {
                kept = rest;
            }
        } else if (skipping) {
            kept = 0;
        } else if (firstLf) {
            const void *lastLf = ::memrchr(block, '\n', size_t(n));
            const qsizetype whole = static_cast<const char *>(lastLf) + 1 - buffer.get();
            take(QByteArrayView(buffer.get(), whole));
            kept = filled - whole;
            std::memmove(buffer.get(), buffer.get() + whole, size_t(kept));
        } else {
            kept = filled;
        }
        if (kept > kLongestLine) {
            // No line of ours is this long: pass it over instead of growing for it.
            kept = 0;
            skipping = true;
            tooLongLine = true;
        }
        if (n < kBlockSize)
            break; // a short block: the end of the file, or a read that failed after it
    }
    if (kept > 0)
        take(QByteArrayView(buffer.get(), kept));
    ::close(file.fd);
    status.readWhole = error == 0 && !tooLongLine;
    if (error != 0)
        status.error = systemText(error);
    else if (tooLongLine)
        status.error = lineTooLongText();
    return status;
}

WholeFileRead readWholeFile(const QString &path, qint64 limit)
{
    WholeFileRead read;
    const OpenedFile file = openRegular(path, read);
    if (file.fd < 0)
        return read;
    // The size is looked at first, so a file far too large is not read at all;
    // one that grows meanwhile is stopped at the limit all the same.
    if (file.size > limit) {
        ::close(file.fd);
        read.tooLarge = true;
        read.error = QStringLiteral("文件过大（超过 %1 字节）").arg(limit);
        return read;
    }
    read.bytes.resize(qsizetype(file.size));
    int error = 0;
    qint64 got = 0;
    for (;;) {
        if (got == read.bytes.size()) {
            if (got > limit)
                break;
            read.bytes.resize(std::min<qsizetype>(qsizetype(limit) + 1, got + kBlockSize));
        }
        const qint64 n = readBlock(file.fd, read.bytes.data() + got, read.bytes.size() - got, error);
        if (n <= 0)
            break;
        got += n;
        if (got < read.bytes.size())
            break;
    }
    ::close(file.fd);
    read.bytes.truncate(qsizetype(got));
    if (got > limit) {
        read.tooLarge = true;
        read.bytes.clear();
        read.error = QStringLiteral("文件过大（超过 %1 字节）").arg(limit);
        return read;
    }
    read.size = got;
    read.digest.add(read.bytes);
    read.readWhole = error == 0;
    if (error != 0)
        read.error = systemText(error);
    return read;
}
