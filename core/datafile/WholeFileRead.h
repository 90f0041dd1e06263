#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// The digest of a file's bytes, taken block by block at fixed offsets, so it is
// the same for the same bytes however they were read (within one run of the
// program), and it can be carried on over bytes appended after them.
class ContentDigest {
public:
    void add(QByteArrayView bytes);
    size_t value() const;

    // Blocks of this size at fixed offsets: small enough to stay in the
    // processor's cache and to be reused by the allocator from one read to the next.
    static constexpr qsizetype kBlockSize = 64 * 1024;

private:
    size_t m_folded = kSeed; // every whole block so far
    QByteArray m_tail;       // the bytes after the last whole block
    // A seed other than zero lets Qt take its fastest hash where the processor has one.
    static constexpr size_t kSeed = 0x9e3779b97f4a7c15ULL;
};

// How reading one file from start to end went, for every file the program
// reads: the data file, the settings, the snoozes, the last table export.
struct FileReadStatus {
    bool exists = false;    // something was there at the name (a link: what it names)
    bool regular = true;    // that was a regular file; nothing else is read, so nothing can block or run on
    bool tooLarge = false;  // it held more than the reader's limit; the rest was not read
    bool readWhole = false; // it opened and every byte was read
    QString error;          // in the user's language, when it was there but not read whole
    qint64 size = 0;        // the bytes read
    ContentDigest digest;   // of the bytes read
};

// The file read whole into one buffer.
struct WholeFileRead : FileReadStatus {
    QByteArray bytes;
};

// The largest file read whole unless a reader says less: a table export of
// the most rows the program holds is a few megabytes.
constexpr qint64 kLargestWholeFile = 64 * 1024 * 1024;

// At most `limit` bytes; a longer file is tooLarge and gives no bytes.
WholeFileRead readWholeFile(const QString &path, qint64 limit = kLargestWholeFile);

// The longest line a reader of lines takes: a line of the data file has four
// short fields, so a line of a megabyte is none of ours (a file of zeros, say).
constexpr qsizetype kLongestLine = 1024 * 1024;

// The file read from start to end through one buffer that is reused, so a
// long file costs a small buffer instead of its size: `take` receives the
// bytes in order, in pieces that each end just after a line feed (the last
// piece: at the end of the file), so a reader of lines never sees one cut in
// two. A line longer than kLongestLine is passed over (the read is then not
// whole). After a failed read, the bytes read before it still come, as a last piece.
FileReadStatus readFileInLines(const QString &path, const std::function<void(QByteArrayView)> &take);
