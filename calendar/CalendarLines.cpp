/*
 * Prepares a calendar file's bytes for the library's parser and refuses what cannot be read. A
 * UTF-8 byte-order mark is dropped, and UTF-16 or a start other than BEGIN:VCALENDAR is refused.
 * The lines are then unfolded with their NULs marked, and the result must decode as UTF-8. A last
 * pass over the lines counts event beginnings and stops at nesting beyond kDeepestNesting. Any
 * refusal leaves text empty and sets problem.
 */
#include "calendar/CalendarLines.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace {

// UTF-8 of kNulMark.
constexpr char kNulMarkBytes[] = "\xEF\xB7\x90";

// A case-insensitive prefix test over exactly the word's bytes, so "begin:vevent" matches
// "BEGIN:".
bool startsWithWord(QByteArrayView line, QByteArrayView word)
{
    return line.size() >= word.size() && qstrnicmp(line.data(), word.size(), word.data(), word.size()) == 0;
}

bool sameWord(QByteArrayView text, QByteArrayView word)
{
    return text.size() == word.size() && startsWithWord(text, word);
}

// LF line ends, continuation lines joined, NUL bytes marked.
QByteArray unfolded(QByteArrayView bytes)
{
    QByteArray text;
    text.reserve(bytes.size() + 1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            // A line that starts with a blank or a tab continues the one before.
            if (i + 1 < bytes.size() && (bytes[i + 1] == ' ' || bytes[i + 1] == '\t')) {
                // Skipping the line end and one blank joins the lines; only that first blank goes,
                // so "ab\r\n  c" becomes "ab c".
                ++i;
                continue;
            }
            text.append('\n');
        } else if (c == '\0') {
            text.append(kNulMarkBytes);
        } else {
            text.append(c);
        }
    }
    return text;
}

} // namespace

CalendarLines calendarLinesOf(const QByteArray &bytes)
{
    CalendarLines lines;
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        lines.problem = QStringLiteral("文件是 UTF-16 编码；iCalendar 日历文件应为 UTF-8，请先转换为 UTF-8 再导入。");
        return lines;
    }
    // Only the first 64 bytes are checked, trimmed and upper-cased, so leading blank lines and a
    // lower-case begin:vcalendar pass.
    const QByteArray head = view.first(std::min<qsizetype>(view.size(), 64)).toByteArray().trimmed().toUpper();
    if (!head.startsWith("BEGIN:VCALENDAR")) {
        lines.problem = QStringLiteral("文件不是 iCalendar 日历（开头不是 BEGIN:VCALENDAR）。");
        return lines;
    }
    lines.text = unfolded(view);
    {
        // Decoding comes after unfolding, so a character split by a fold is whole again; the
        // decoded text is thrown away, and only the error counts.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(lines.text);
        if (utf8.hasError()) {
            lines.text.clear();
            lines.problem = QStringLiteral("文件不是 UTF-8 编码（也许是 GBK 等别的编码）；iCalendar 日历文件应为 "
                                           "UTF-8，请先转换为 UTF-8 再导入。");
            return lines;
        }
    }
    int depth = 0;
    for (qsizetype start = 0; start < lines.text.size();) {
        qsizetype end = lines.text.indexOf('\n', start);
        if (end < 0)
            end = lines.text.size();
        const QByteArrayView line(lines.text.constData() + start, end - start);
        if (startsWithWord(line, "BEGIN:")) {
            const QByteArrayView kind = line.sliced(6).trimmed();
            // A VEVENT, VTODO or VJOURNAL line counts at any depth, so one after a stray END or
            // inside a nested calendar is counted too.
            if (sameWord(kind, "VEVENT") || sameWord(kind, "VTODO") || sameWord(kind, "VJOURNAL"))
                ++lines.eventBegins;
            if (++depth > kDeepestNesting) {
                lines.text.clear();
                lines.problem = QStringLiteral("文件中的组件（BEGIN:…END:）套了 %1 层以上，正常的日历不会这样；"
                                               "这不是能读的日历文件，不能导入。")
                                    .arg(kDeepestNesting);
                return lines;
            }
        } else if (startsWithWord(line, "END:") && depth > 0) {
            --depth;
        }
        start = end + 1;
    }
    return lines;
}
