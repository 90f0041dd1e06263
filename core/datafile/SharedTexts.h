#pragma once

#include "core/datafile/Gbk.h"
#include "core/datafile/LastingTexts.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

// Date rules, times and reminder settings repeat from record to record; equal
// texts share one string instead of each record allocating its own. The slots
// are keyed by the field's bytes, so a repeated text is not decoded again, and
// a date rule's slot can also remember whether a query lists it.
template <std::size_t SlotCount> class SharedTexts {
public:
    // A field's bytes as up to three words, hashed and compared a word at a
    // time. Together with the field's size the words tell its bytes exactly.
    using Key = std::array<quint64, 3>;
    static_assert(sizeof(Key) == LastingTexts::kLongest);

    struct Slot {
        qsizetype size = -1;
        Key key{};
        QString text;
        bool clean = true; // the bytes were valid GBK
        std::optional<bool> selected;
    };

    // The slot holding this field's text; nothing for a field too long to keep.
    Slot *find(QByteArrayView raw)
    {
        if (raw.size() > LastingTexts::kLongest)
            return nullptr;
        // These fields are a few bytes long: a short inline hash and compare
        // cost less than decoding and building a string. The hash is spread
        // over the whole word and its top bits taken, as texts such as times
        // differ in few bits; a text whose slot is taken looks a few slots on
        // before it takes the place of another.
        const Key key = keyOf(raw);
        const quint64 hash = (key[0] * 0x9E3779B97F4A7C15ULL) ^ (key[1] * 0xC2B2AE3D27D4EB4FULL) ^
                             (key[2] * 0x165667B19E3779F9ULL) ^ quint64(raw.size());
        const std::size_t home = std::size_t((hash * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
        for (std::size_t probe = 0; probe < kProbes; ++probe) {
            Slot &slot = m_slots[(home + probe) % SlotCount];
            if (slot.size == raw.size() && slot.key == key)
                return &slot;
            if (slot.size < 0)
                return &fill(slot, raw, key);
        }
        return &fill(m_slots[home], raw, key);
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
    // The words are read straight from the field, overlapping where its size
    // is not a multiple of their width, rather than copied out byte by byte
    // first: the field's bytes are read once, each by a whole word load.
    static Key keyOf(QByteArrayView raw)
    {
        const char *p = raw.data();
        const std::size_t n = std::size_t(raw.size());
        const auto load32 = [](const char *at) {
            quint32 word;
            std::memcpy(&word, at, sizeof word);
            return quint64(word);
        };
        const auto load64 = [](const char *at) {
            quint64 word;
            std::memcpy(&word, at, sizeof word);
            return word;
        };
        if (n > 16)
            return {load64(p), load64(p + 8), load64(p + n - 8)};
        if (n > 8)
            return {load64(p), load64(p + n - 8), 0};
        if (n >= 4)
            return {load32(p) | load32(p + n - 4) << 32, 0, 0};
        if (n > 0)
            return {quint64(uchar(p[0])) | quint64(uchar(p[n / 2])) << 8 | quint64(uchar(p[n - 1])) << 16, 0, 0};
        return {};
    }

    static constexpr int kSlotBits = std::countr_zero(SlotCount);
    static_assert(SlotCount == std::size_t(1) << kSlotBits, "a power of two");
    static constexpr std::size_t kProbes = 4;

    Slot &fill(Slot &slot, QByteArrayView raw, const Key &key)
    {
        slot.size = raw.size();
        slot.key = key;
        slot.clean = true;
        slot.text = LastingTexts::decode(raw, &slot.clean);
        slot.selected.reset();
        return slot;
    }

    std::array<Slot, SlotCount> m_slots;
};
