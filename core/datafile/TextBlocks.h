#pragma once

#include "core/datafile/Gbk.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>

// Texts that do not repeat (the summaries) decoded end to end into a few large
// blocks: each text is a QString of its own that shares its block, so a read of
// thousands of records allocates a block now and then instead of a string per
// record, and frees it at once when the last of its texts goes. Each text is
// followed by a NUL in its block, as every string's data is. Changing such a
// text copies it first, as for any shared string.
class TextBlocks {
public:
    QString decode(QByteArrayView raw, bool *clean = nullptr)
    {
        if (raw.isEmpty())
            return QString(0, Qt::Uninitialized);
        // A GBK byte gives at most one UTF-16 unit; one more for the NUL.
        const qsizetype room = raw.size() + 1;
        if (m_block.isNull() || m_block.size() - m_used < room) {
            m_block = QString(std::max(kBlockUnits, room), Qt::Uninitialized);
            m_used = 0;
        }
        // The block's own pointer: writing through data() would copy a shared block.
        QString::DataPointer &block = m_block.data_ptr();
        char16_t *at = block.data() + m_used;
        const qsizetype n = Gbk::decodeInto(raw.data(), raw.size(), at, clean);
        at[n] = u'\0';
        m_used += n + 1;
        block.d_ptr()->ref();
        return QString(QString::DataPointer(block.d_ptr(), at, n));
    }

private:
    // 64 KB: small enough that the allocator keeps a freed block for the next
    // read rather than giving it back to the system and getting fresh pages.
    static constexpr qsizetype kBlockUnits = 32 * 1024 - 64;
    QString m_block;
    qsizetype m_used = 0;
};
