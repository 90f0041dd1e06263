// Feeds arbitrary bytes to the data file reader. Run:
//   fuzz_schedule_reader fuzz/corpus
#include "core/datafile/ScheduleFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReadResult read = ScheduleFile::parse(bytes);

    // Never more records than lines.
    if (read.records.size() > bytes.count('\n') + 1)
        std::abort();

    // The query's read keeps exactly the records its date-rule filter lists, in file order.
    const auto listed = [](QStringView dateSpec) { return dateSpec.size() % 2 == 0; };
    QList<ScheduleRecord> expected;
    for (const ScheduleRecord &record : read.records) {
        if (listed(record.dateSpec))
            expected.append(record);
    }
    if (ScheduleFile::parse(bytes, listed).records != expected)
        std::abort();

    // Records that can be written read back field for field.
    QByteArray rewritten;
    for (const ScheduleRecord &record : read.records) {
        if (!ScheduleFile::encodeLine(record, rewritten).ok())
            return 0;
    }
    const ReadResult again = ScheduleFile::parse(rewritten);
    if (!again.readWhole || again.records != read.records)
        std::abort();
    return 0;
}
