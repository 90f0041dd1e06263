#include "core/datafile/ScheduleLines.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The first byte in [p, end) that is a or LF, or end. Fields and lines are
// found in one pass over the bytes, sixteen at a time where the processor can.
const char *findOrLineEnd(const char *p, const char *end, char a)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(a);
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, wanted), _mm_cmpeq_epi8(block, lf)));
        if (hits)
            return p + __builtin_ctz(unsigned(hits));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == a || *p == '\n')
            return p;
    }
    return end;
}

// The end of a line's content: a CR right before the LF (or the end) is not part of it.
const char *withoutCr(const char *begin, const char *stop)
{
    return stop > begin && stop[-1] == '\r' ? stop - 1 : stop;
}

// A line exactly as this program writes it, "a","b","c","d" and its CR LF (or
// LF, or the end), taken apart with no more tests than that form needs.
// Nothing when the line has any other form; the general reading takes it then.
const char *splitWrittenLine(const char *p, const char *end, LineFields &result)
{
    if (p == end || *p != '"')
        return nullptr;
    const char *field = p + 1;
    for (std::size_t i = 0; i < 3; ++i) {
        // The field ends at its closing quote; a line end before it is a torn field.
        const char *close = findOrLineEnd(field, end, '"');
        if (end - close < 3 || *close != '"' || close[1] != ',' || close[2] != '"')
            return nullptr;
        result.fields[i] = QByteArrayView(field, close - field);
        field = close + 3;
    }
    const char *close = findOrLineEnd(field, end, '"');
    const char *next = nullptr;
    if (close == end || *close == '\n')
        return nullptr; // no closing quote: torn
    if (close + 1 == end)
        next = end;
    else if (close[1] == '\n')
        next = close + 2;
    else if (end - close >= 3 && close[1] == '\r' && close[2] == '\n')
        next = close + 3;
    else
        return nullptr;
    result.fields[3] = QByteArrayView(field, close - field);
    result.count = 4;
    return next;
}

} // namespace

const char *splitNextLine(const char *p, const char *end, LineFields &result)
{
    result = LineFields{};
    if (const char *next = splitWrittenLine(p, end, result))
        return next;
    result = LineFields{};

    const char *q = p;
    while (q < end && isBlank(*q))
        ++q;
    if (q < end && *q == '\r' && (q + 1 == end || q[1] == '\n'))
        ++q;
    if (q == end || *q == '\n') {
        result.blank = true;
        return q == end ? end : q + 1;
    }

    // Each pass reads one field and the comma after it; a comma at the very end
    // leaves one more, empty field.
    for (;;) {
        while (p < end && isBlank(*p))
            ++p;
        QByteArrayView field;
        const char *stop = nullptr; // the comma, the LF or end after the field
        if (p < end && *p == '"') {
            const char *start = p + 1;
            const char *close = findOrLineEnd(start, end, '"');
            if (close == end || *close == '\n') {
                field = QByteArrayView(start, withoutCr(start, close) - start);
                result.torn = true;
                stop = close;
            } else {
                field = QByteArrayView(start, close - start);
                // As written, a comma or the line end follows at once.
                const char *next = close + 1;
                if (next < end && (*next == ',' || *next == '\n'))
                    stop = next;
                else if (end - next >= 2 && next[0] == '\r' && next[1] == '\n')
                    stop = next + 1;
                else
                    stop = findOrLineEnd(next, end, ',');
                const char *junkEnd = stop < end && *stop == ',' ? stop : withoutCr(close + 1, stop);
                for (const char *b = close + 1; b < junkEnd; ++b) {
                    if (!isBlank(*b))
                        result.stray = true;
                }
            }
        } else {
            stop = findOrLineEnd(p, end, ',');
            const char *last = stop < end && *stop == ',' ? stop : withoutCr(p, stop);
            while (last > p && isBlank(last[-1]))
                --last;
            field = QByteArrayView(p, last - p);
        }
        if (result.count < 4)
            result.fields[size_t(result.count)] = field;
        ++result.count;
        if (stop == end)
            return end;
        if (*stop == '\n')
            return stop + 1;
        p = stop + 1; // the comma
    }
}

LineFields splitLine(QByteArrayView line)
{
    LineFields result;
    splitNextLine(line.data(), line.data() + line.size(), result);
    return result;
}

QByteArrayView firstField(QByteArrayView line)
{
    const char *p = line.data();
    const char *const end = p + line.size();
    while (p < end && isBlank(*p))
        ++p;
    if (p < end && *p == '"') {
        const char *start = p + 1;
        const char *close = static_cast<const char *>(std::memchr(start, '"', size_t(end - start)));
        return QByteArrayView(start, (close ? close : end) - start);
    }
    const char *stop = static_cast<const char *>(std::memchr(p, ',', size_t(end - p)));
    const char *last = stop ? stop : end;
    while (last > p && isBlank(last[-1]))
        --last;
    return QByteArrayView(p, last - p);
}
