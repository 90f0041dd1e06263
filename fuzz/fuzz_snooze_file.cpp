// Feeds arbitrary bytes to the reader of the snooze file (the alarms put off
// for a few minutes, kept across a restart). Run:
//   fuzz_snooze_file fuzz/corpus/snooze_file
#include "core/store/SnoozeList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<SnoozeList::Snooze>> read = SnoozeList::decode(bytes);
    if (!read)
        return 0;
    for (const SnoozeList::Snooze &snooze : *read) {
        // Every snooze read rings at a whole minute of a real day.
        if (!snooze.due.isValid() || snooze.due.time().second() != 0 || snooze.due.time().msec() != 0)
            std::abort();
    }
    // What the program writes back after taking one reads as the same list.
    const std::optional<QList<SnoozeList::Snooze>> again = SnoozeList::decode(SnoozeList::encode(*read));
    if (!again || *again != *read)
        std::abort();
    return 0;
}
