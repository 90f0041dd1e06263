/*
 * Turns a grid selection into the rows a deletion covers, lists those rows as lines of their first
 * four cells between bars, and checks the deletion password, which is a prefix followed by the
 * minute of the given time.
 */
#include "core/rules/DeleteRules.h"

bool deletionOpens(GridSelection selection)
{
    return selection.current != 0;
}

RowRange rowsConcerned(GridSelection selection, int rowCount)
{
    // An upward selection, one past the grid's end or one on row 0 gives the default RowRange; the
    // anchor is raised to 1 to leave row 0 out (anchor 0, current 3 gives rows 1..3).
    if (selection.current < selection.anchor || selection.current >= rowCount || selection.current < 1)
        return RowRange{};
    return RowRange{qMax(selection.anchor, 1), selection.current};
}

QString deletionListText(const GridModel &grid, RowRange rows)
{
    QString text;
    const QChar bar(u'|');
    for (int r = rows.first; r <= rows.last; ++r) {
        const GridModel::Texts &cells = grid.row(r).texts;
        text += bar + cells[0] + bar + cells[1] + bar + cells[2] + bar + cells[3] + QStringLiteral("\r\n");
    }
    return text;
}

// An empty prefix falls back to kDefaultPrefix.
DeletionPassword::DeletionPassword(QString prefix) : m_prefix(prefix.isEmpty() ? kDefaultPrefix : std::move(prefix))
{
}

QString DeletionPassword::expected(QTime at) const
{
    return m_prefix + minuteText(at);
}

bool DeletionPassword::accepts(QStringView typed, QTime at) const
{
    return typed == expected(at);
}

QString DeletionPassword::minuteText(QTime at)
{
    // The minute is not zero-padded: at 9:05 the expected text is the prefix plus "5".
    return QString::number(at.minute());
}

Notice wrongPasswordNotice()
{
    return Notice{QStringLiteral("操作确认"), QStringLiteral("无效的密码，请重试!"), Notice::Icon::Critical};
}
