#pragma once

#include "core/Gbk.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

// Date rules, times and reminder settings repeat from record to record; equal
// texts share one string instead of each record allocating its own. The slots
// are keyed by the field's bytes, so a repeated text is not decoded again, and
// a date rule's slot can also remember whether a query lists it.
template <std::size_t SlotCount> class SharedTexts {
public:
    struct Slot {
        qsizetype size = -1;
        char key[24] = {};
        QString text;
        bool clean = true; // the bytes were valid GBK
        std::optional<bool> selected;
    };

    // The slot holding this field's text; nothing for a field too long to keep.
    Slot *find(QByteArrayView raw)
    {
        if (raw.size() > qsizetype(sizeof(Slot::key)))
            return nullptr;
        // These fields are a few bytes long: a short inline hash and compare
        // cost less than decoding and building a string.
        std::size_t hash = std::size_t(raw.size());
        for (const char c : raw)
            hash = hash * 31 + static_cast<unsigned char>(c);
        Slot &slot = m_slots[hash % SlotCount];
        if (slot.size != raw.size() || std::memcmp(slot.key, raw.data(), std::size_t(raw.size())) != 0) {
            slot.size = raw.size();
            std::memcpy(slot.key, raw.data(), std::size_t(raw.size()));
            slot.clean = true;
            slot.text = Gbk::decode(raw.data(), raw.size(), &slot.clean);
            slot.selected.reset();
        }
        return &slot;
    }

    // The field's text; *clean becomes false when its bytes are not valid GBK.
    QString get(QByteArrayView raw, bool *clean = nullptr)
    {
        if (const Slot *slot = find(raw)) {
            if (clean && !slot->clean)
                *clean = false;
            return slot->text;
        }
        return Gbk::decode(raw.data(), raw.size(), clean);
    }

private:
    std::array<Slot, SlotCount> m_slots;
};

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
