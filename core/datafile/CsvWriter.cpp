#include "core/datafile/CsvWriter.h"

#include "core/datafile/Gbk.h"

#include <QIODevice>
#include <initializer_list>

CsvWriter::CsvWriter(QIODevice &device) : m_device(device)
{
    m_line.reserve(256);
}

bool CsvWriter::writeLine(QStringView text)
{
    if (hasFailed())
        return false;
    buildLine(std::initializer_list<QStringView>{text}, ',', false);
    return writeBuiltLine();
}

bool CsvWriter::writeCells(std::span<const QString> cells, CellEnd end)
{
    if (hasFailed())
        return false;
    buildLine(cells, ',', end == CellEnd::TrailingComma);
    return writeBuiltLine();
}

template <typename Texts> void CsvWriter::buildLine(const Texts &texts, char separator, bool separatorAfterLast)
{
    // One size for the whole line (two bytes a unit at most), so encoding the
    // cells needs no growing; resize keeps the room from line to line.
    qsizetype room = 2;
    for (const auto &text : texts)
        room += 2 * text.size() + 1;
    m_line.resize(room);
    char *const start = m_line.data();
    char *o = start;
    qsizetype left = qsizetype(texts.size());
    for (const auto &text : texts) {
        o = Gbk::encodeReplacingInto(text, o, '?', &m_replaced);
        if (--left > 0 || separatorAfterLast)
            *o++ = separator;
    }
    *o++ = '\r';
    *o++ = '\n';
    m_line.truncate(o - start);
}

bool CsvWriter::writeBuiltLine()
{
    // A device that is not open would only print a warning; say it plainly instead.
    if (!m_device.isWritable()) {
        m_error = QStringLiteral("文件没有打开，不能写入");
        return false;
    }
    const qint64 written = m_device.write(m_line);
    if (written == m_line.size())
        return true;
    // Always a non-empty text, whatever the device says of itself.
    m_error = QStringLiteral("写入失败（写了 %1 字节，应写 %2 字节）").arg(qMax<qint64>(written, 0)).arg(m_line.size());
    const QString reason = m_device.errorString();
    if (!reason.isEmpty())
        m_error += QStringLiteral(": ") + reason;
    return false;
}
