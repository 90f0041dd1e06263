#pragma once

#include "core/Gbk.h"

#include <QByteArrayView>
#include <QString>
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
