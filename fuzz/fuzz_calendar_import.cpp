// Feeds arbitrary bytes to the iCalendar import as a calendar file's content.
// Run:
//   fuzz_calendar_import fuzz/corpus/calendar_import
#include "calendar/CalendarImport.h"
#include "core/rules/EntryValidation.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ImportOptions options;
    options.localZone = QTimeZone("Asia/Shanghai");
    const CalendarImport import = planCalendarImport(bytes, {}, options);

    // A file that is no calendar gives a reason and no rows.
    if (!import.problem.isEmpty() && !import.rows.isEmpty())
        std::abort();
    // The program's own export keeps a stored time that is no "hh:mm" in its property.
    const bool keepsTimes = bytes.toUpper().contains("X-TAVREL-TIME");
    for (const ImportRow &row : import.rows) {
        // Every row has its one outcome: records to add exactly when it can be
        // imported, and a reason when it cannot.
        if (row.importable() == row.records.isEmpty())
            std::abort();
        if (row.outcome == ImportOutcome::Refused && row.note.isEmpty())
            std::abort();
        if ((row.outcome == ImportOutcome::Split) != (row.records.size() > 1))
            std::abort();
        // What is added is what the entry form could store, at a time a day has.
        for (const ScheduleRecord &record : row.records) {
            if (storableRecordProblem(record))
                std::abort();
            if (!keepsTimes && !QTime::fromString(record.time, QStringLiteral("HH:mm")).isValid())
                std::abort();
        }
    }
    return 0;
}
