#include "platform/OnTopBox.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <optional>

namespace {
// The share of the screen's width the box may take; the rest stays visible around it.
constexpr double kWidthShare = 0.9;
// Room the title bar's buttons and icon take beside the title.
constexpr int kTitleRoom = 120;

std::optional<QStyle::StandardPixmap> styleIcon(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QStyle::SP_MessageBoxInformation;
    case QMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    case QMessageBox::NoIcon:
        break;
    }
    return std::nullopt;
}

} // namespace

OnTopBox::OnTopBox(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
                   const QStringList &moreButtons)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("onTopBox"));
    setWindowTitle(title);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("icon"));
    if (const std::optional<QStyle::StandardPixmap> kind = styleIcon(icon)) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(*kind, nullptr, this).pixmap(size, size));
    }
    iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A read-only text that lays out only the lines in view, however many there are.
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFocusPolicy(Qt::ClickFocus);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The alarm's text begins with its blank lines, which the box does not show.
    while (shown.startsWith(QLatin1Char('\n')))
        shown.remove(0, 1);
    m_text->setPlainText(shown);
    m_text->setAccessibleName(title);
    sizeText(shown);

    auto *top = new QHBoxLayout;
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addWidget(m_text);
    // A box widened for its title keeps the text beside the icon.
    top->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QStringList captions{QStringLiteral("确定")};
    captions << moreButtons;
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(i == 0 ? QStringLiteral("ok") : QStringLiteral("more%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_answer = i;
            accept();
        });
        buttons->addWidget(button);
        if (i == 0) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The long alarm title stays readable: the box is at least as wide as it.
    const int titleWidth = fontMetrics().horizontalAdvance(title) + kTitleRoom;
    layout->addItem(new QSpacerItem(std::min(titleWidth, int(screenArea().width() * kWidthShare)), 0,
                                    QSizePolicy::Minimum, QSizePolicy::Fixed));

    // In the middle of the screen, not over the main window, which is mostly hidden.
    adjustSize();
    move(screenArea().center() - rect().center());
}

QRect OnTopBox::screenArea() const
{
    const QWidget *owner = parentWidget();
    const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

void OnTopBox::sizeText(const QString &text)
{
    const QFontMetrics metrics(m_text->font());
    int widest = 0;
    int lines = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        ++lines;
    }
    const int margins = 2 * int(m_text->document()->documentMargin()) + 2;
    // Every line is as high as the first as the text edit lays it out.
    const QTextBlock first = m_text->document()->firstBlock();
    const int lineHeight =
        std::max(metrics.lineSpacing(), qCeil(m_text->document()->documentLayout()->blockBoundingRect(first).height()));
    const QSize whole(widest + margins + 4, lines * lineHeight + margins + 4);
    const QRect area = screenArea();
    const int tallest = int(area.height() * kTextHeightShare);
    const int widestAllowed = int(area.width() * kWidthShare) - 100;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_text);
    const bool tall = whole.height() > tallest;
    const bool wide = whole.width() > widestAllowed;
    m_text->setVerticalScrollBarPolicy(tall ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_text->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The scroll bars are within the shares of the screen, not beside them.
    m_text->setFixedSize(std::min(whole.width(), widestAllowed - (tall ? bar : 0)) + (tall ? bar : 0),
                         std::min(whole.height(), tallest - (wide ? bar : 0)) + (wide ? bar : 0));
}

void OnTopBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window manager frames the box after it shows: looked at again then.
    keepOnScreen();
    for (const int wait : {0, 300})
        QTimer::singleShot(wait, this, &OnTopBox::keepOnScreen);
}

void OnTopBox::keepOnScreen()
{
    // Wherever the window system put it, the whole box, title bar included, is on the screen.
    const QRect area = screenArea();
    const QRect frame = frameGeometry();
    if (area.contains(frame))
        return;
    const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    move(left, top);
}
