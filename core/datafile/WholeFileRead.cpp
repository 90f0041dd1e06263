#include "core/datafile/WholeFileRead.h"

#include <QFile>
#include <QHashFunctions>

#include <cstring>
#include <memory>

namespace {

// The file is read in blocks of this size at fixed offsets, so the digest,
// taken block by block, does not depend on where a read call stopped. Small
// enough to stay in the processor's cache and to be reused by the allocator
// from one read to the next.
constexpr qsizetype kBlockSize = 64 * 1024;
// A seed other than zero lets Qt take its fastest hash where the processor has one.
constexpr size_t kDigestSeed = 0x9e3779b97f4a7c15ULL;

// Fills [at, at + size) from the file unless the file ends first; -1 on an error.
qint64 readBlock(QFile &file, char *at, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(at + got, size - got);
        if (n < 0)
            return got > 0 ? got : -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

} // namespace

FileReadStatus readFileInLines(const QString &path, const std::function<void(QByteArrayView)> &take)
{
    FileReadStatus status;
    QFile file(path);
    status.exists = file.exists();
    if (!status.exists)
        return status;
    // Unbuffered: the bytes go straight from the system into our buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        status.error = file.errorString();
        return status;
    }
    // Room for a block after the start of a line; less than the size at which
    // the allocator maps fresh pages from the system for every read.
    qsizetype capacity = kBlockSize + 4096;
    std::unique_ptr<char[]> buffer(new char[size_t(capacity)]);
    qsizetype kept = 0; // the start of an unfinished line, at the front of the buffer
    status.digest = kDigestSeed;
    bool failed = false;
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
        const qint64 n = readBlock(file, block, kBlockSize);
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        status.size += n;
        status.digest = qHashBits(block, size_t(n), status.digest);
        const qsizetype filled = kept + qsizetype(n);
        const void *lastLf = ::memrchr(block, '\n', size_t(n));
        if (lastLf) {
            const qsizetype whole = static_cast<const char *>(lastLf) + 1 - buffer.get();
            take(QByteArrayView(buffer.get(), whole));
            kept = filled - whole;
            std::memmove(buffer.get(), buffer.get() + whole, size_t(kept));
        } else {
            kept = filled;
        }
        if (n < kBlockSize) {
            // A short block: the end of the file, or a read that failed after it.
            failed = file.error() != QFileDevice::NoError;
            break;
        }
    }
    if (kept > 0)
        take(QByteArrayView(buffer.get(), kept));
    status.readWhole = !failed && file.error() == QFileDevice::NoError && file.atEnd();
    if (!status.readWhole)
        status.error = file.errorString();
    return status;
}

WholeFileRead readWholeFile(const QString &path)
{
    WholeFileRead read;
    static_cast<FileReadStatus &>(read) =
        readFileInLines(path, [&read](QByteArrayView piece) { read.bytes.append(piece); });
    return read;
}
