#include "core/ScheduleLines.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The first c in [p, end), or end. Most fields are a few bytes long, where a
// plain loop beats a library call.
const char *find(const char *p, const char *end, char c)
{
    const char *shortEnd = end - p > 16 ? p + 16 : end;
    for (; p < shortEnd; ++p) {
        if (*p == c)
            return p;
    }
    if (p >= end)
        return end;
    const void *hit = std::memchr(p, c, size_t(end - p));
    return hit ? static_cast<const char *>(hit) : end;
}

} // namespace

LineFields splitLine(QByteArrayView line)
{
    LineFields result;
    const char *p = line.data();
    const char *const end = p + line.size();

    const char *q = p;
    while (q < end && isBlank(*q))
        ++q;
    if (q == end) {
        result.blank = true;
        return result;
    }

    // Each pass reads one field and the comma after it; a comma at the very end
    // leaves one more, empty field.
    for (;;) {
        while (p < end && isBlank(*p))
            ++p;
        QByteArrayView field;
        if (p < end && *p == '"') {
            const char *start = p + 1;
            const char *close = find(start, end, '"');
            if (close == end) {
                field = QByteArrayView(start, end - start);
                result.torn = true;
                p = end;
            } else {
                field = QByteArrayView(start, close - start);
                p = close + 1;
                while (p < end && *p != ',') {
                    if (!isBlank(*p))
                        result.stray = true;
                    ++p;
                }
            }
        } else {
            const char *stop = find(p, end, ',');
            const char *last = stop;
            while (last > p && isBlank(last[-1]))
                --last;
            field = QByteArrayView(p, last - p);
            p = stop;
        }
        if (result.count < 4)
            result.fields[size_t(result.count)] = field;
        ++result.count;
        if (p == end)
            break;
        ++p; // the comma
    }
    return result;
}
