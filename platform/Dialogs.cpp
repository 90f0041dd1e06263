#include "platform/Dialogs.h"

#include "platform/OnTopBox.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

// Input boxes open 3000 twips from the screen's left and top edges; 15 twips make one pixel.
constexpr int inputBoxOffsetTwips = 3000;
constexpr int twipsPerPixel = 15;

// A box without its own title carries the application title.
const QString applicationTitle = QStringLiteral("Morlen");

QMessageBox::Icon messageIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QScreen *screenOf(QWidget *parent)
{
    if (parent && parent->screen())
        return parent->screen();
    return QGuiApplication::primaryScreen();
}

// The index of the filter the save dialog's type box shows. The box shows a
// filter without its pattern list ("图像(*.bmp)" for "图像(*.bmp) (*.bmp *.csv)"),
// and the dialog reports the chosen type as shown.
int filterIndexOf(const QStringList &filters, const QString &shown)
{
    if (const auto exact = filters.indexOf(shown); exact >= 0)
        return static_cast<int>(exact);
    for (int i = 0; i < filters.size(); ++i) {
        const QString &filter = filters[i];
        if (filter.startsWith(shown) && filter.sliced(shown.size()).trimmed().startsWith(QLatin1Char('(')))
            return i;
    }
    return -1;
}

} // namespace

static Dialogs::Answer showMessage(QWidget *parent, const QString &title, const QString &text, Dialogs::Icon icon,
                                   Dialogs::Buttons buttons)
{
    using Answer = Dialogs::Answer;
    const bool yesNo = buttons == Dialogs::Buttons::YesNo;
    const bool withCancel = buttons == Dialogs::Buttons::OkCancel || yesNo;
    const QMessageBox::StandardButton accept = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    const QMessageBox::StandardButton refuse = yesNo ? QMessageBox::No : QMessageBox::Cancel;
    QMessageBox box(messageIcon(icon), title.isEmpty() ? applicationTitle : title, text,
                    withCancel ? accept | refuse : accept, parent);
    box.setDefaultButton(accept);
    box.setEscapeButton(withCancel ? refuse : accept);
    // The program speaks Chinese, also on its buttons.
    box.button(accept)->setText(yesNo ? QStringLiteral("是(&Y)") : QStringLiteral("确定"));
    if (withCancel)
        box.button(refuse)->setText(yesNo ? QStringLiteral("否(&N)") : QStringLiteral("取消"));
    // A message box sizes itself by its text only; a long title must stay readable.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
    box.exec();
    // Esc and the close box count as Cancel when there is one.
    if (!withCancel)
        return Answer::Ok;
    return box.clickedButton() == box.button(accept) ? Answer::Ok : Answer::Cancel;
}

Dialogs::Answer QtDialogs::message(QWidget *parent, const QString &title, const QString &text, Icon icon,
                                   Buttons buttons)
{
    return showMessage(parent, title, text, icon, buttons);
}

int QtDialogs::messageOnTop(QWidget *parent, const QString &title, const QString &text, Icon icon,
                            const QStringList &moreButtons)
{
    OnTopBox box(parent, title.isEmpty() ? applicationTitle : title, text, messageIcon(icon), moreButtons);
    m_onTopBox = &box;
    box.exec();
    return box.answer();
}

void QtDialogs::closeMessageOnTop()
{
    if (m_onTopBox)
        m_onTopBox->done(QDialog::Accepted);
}

QString QtDialogs::input(QWidget *parent, const QString &title, const QString &prompt, const QString &initial)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title.isEmpty() ? applicationTitle : title);
    box.setLabelText(prompt);
    box.setTextValue(initial);
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    const int offset = inputBoxOffsetTwips / twipsPerPixel;
    const QRect screen = screenOf(parent) ? screenOf(parent)->geometry() : QRect();
    // A moved dialog keeps its place instead of being centred over the parent.
    box.move(screen.topLeft() + QPoint(offset, offset));
    if (box.exec() != QDialog::Accepted)
        return {};
    return box.textValue();
}

SaveChoice QtDialogs::saveFile(QWidget *parent, const SaveRequest &request)
{
    // Qt's own dialog: it reports the chosen type reliably and speaks Chinese here.
    QFileDialog box(parent, request.title.isEmpty() ? applicationTitle : request.title, request.folder);
    box.setObjectName(QStringLiteral("saveFileDialog"));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    // A type's name already shows its pattern ("图像(*.bmp)"): the combo box shows
    // the name alone, not the pattern list again; the list still decides what is listed.
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilters(request.filters);
    if (!request.filters.isEmpty())
        box.selectNameFilter(request.filters.first());
    box.selectFile(request.fileName);
    box.setLabelText(QFileDialog::LookIn, QStringLiteral("保存在:"));
    box.setLabelText(QFileDialog::FileName, QStringLiteral("文件名:"));
    box.setLabelText(QFileDialog::FileType, QStringLiteral("保存类型:"));
    box.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
    box.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    // Replacing an existing file is confirmed by the dialog itself (its default).
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return {};
    return {box.selectedFiles().constFirst(), filterIndexOf(request.filters, box.selectedNameFilter())};
}

QString QtDialogs::openFile(QWidget *parent, const OpenRequest &request)
{
    QFileDialog box(parent, request.title.isEmpty() ? applicationTitle : request.title, request.folder);
    box.setObjectName(QStringLiteral("openFileDialog"));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::ExistingFile);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilters(request.filters);
    if (!request.filters.isEmpty())
        box.selectNameFilter(request.filters.first());
    box.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围:"));
    box.setLabelText(QFileDialog::FileName, QStringLiteral("文件名:"));
    box.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型:"));
    box.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
    box.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return {};
    return box.selectedFiles().constFirst();
}
