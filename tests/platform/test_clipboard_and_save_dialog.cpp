/*
 * Tests the clipboard wrapper and the save dialog that QtDialogs opens, against a live Qt
 * application. saveFile blocks inside the modal dialog, so each dialog test calls whenDialogOpens
 * before saveFile. Its zero-delay timer fires inside the dialog's own event loop, inspects or
 * drives the dialog, then accepts or rejects it so that saveFile returns a SaveChoice. The filter
 * strings put a pattern inside each type's name, which tests how types are shown, how their
 * patterns filter the file list and how the chosen type comes back as an index.
 */
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Each name part holds its own parenthesised pattern, and the second one, '* .csv', contains a
// space; the trailing lists hold the same two patterns in opposite order.
const QStringList kFilters{QStringLiteral("图像(*.bmp) (*.bmp *.csv)"), QStringLiteral("表格(* .csv) (*.csv *.bmp)")};
// What the type box shows of them: each name once, without the pattern list after it.
const QStringList kShownTypes{QStringLiteral("图像(*.bmp)"), QStringLiteral("表格(* .csv)")};

// Runs `act` on the save dialog once it is open and modal. A check in `act` that
// fails leaves the dialog open: it is closed then, so the test ends.
void whenDialogOpens(std::function<void(QFileDialog *)> act)
{
    // A zero-delay single shot runs when an event loop next runs. The first loop to run is the
    // modal dialog's own, so by then the dialog is the active modal widget.
    QTimer::singleShot(0, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal))
            act(dialog);
        else
            QTest::qFail("the save dialog is not the modal window", __FILE__, __LINE__);
        // This is checked after act, which may already have accepted or rejected the dialog. Only
        // a dialog that is still showing is rejected, which makes saveFile return as if cancelled.
        if (auto *box = qobject_cast<QDialog *>(modal); box && box->isVisible())
            box->reject();
    });
}

} // namespace

class TestClipboardAndSaveDialog : public QObject {
    Q_OBJECT
private slots:
    void clipboardHoldsTextAndPicture();
    void saveDialogOffersTheRequest();
    void saveDialogReportsTheChosenType();
    void saveDialogNamesEachTypeOnce();
    void saveDialogCancel();
};

void TestClipboardAndSaveDialog::clipboardHoldsTextAndPicture()
{
    QtClipboard clipboard;
    clipboard.setText(QStringLiteral("交季度报表"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("交季度报表"));

    QImage chart(20, 10, QImage::Format_RGB32);
    chart.fill(Qt::white);
    chart.setPixel(3, 4, qRgb(255, 0, 0));
    clipboard.setImage(chart);
    // The pasted image is converted to RGB32 because the clipboard may return another format. The
    // single red pixel at (3,4) makes any shifted or flipped copy fail the comparison.
    const QImage pasted = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(pasted, chart);
}

void TestClipboardAndSaveDialog::saveDialogOffersTheRequest()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    bool seen = false;
    whenDialogOpens([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("保存到..."));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link, which would make the raw strings differ.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        QCOMPARE(dialog->nameFilters(), kFilters);
        // With no type chosen, the first filter is selected, and it is reported by its shown name
        // rather than by the full request string.
        QCOMPARE(dialog->selectedNameFilter(), kShownTypes.first());
        // Replacing an existing file is asked about.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Tavrel5月12日全部"));
        seen = true;
        // Accepting at once keeps the prefilled name, and the path returned keeps that name
        // without an added extension.
        static_cast<QDialog *>(dialog)->accept();
    });
    QtDialogs dialogs;
    const SaveChoice choice = dialogs.saveFile(
        nullptr, {QStringLiteral("保存到..."), folder.path(), QStringLiteral("Tavrel5月12日全部"), kFilters});
    QVERIFY(seen);
    QCOMPARE(QFileInfo(choice.path).fileName(), QStringLiteral("Tavrel5月12日全部"));
    QCOMPARE(choice.filterIndex, 0);
}

void TestClipboardAndSaveDialog::saveDialogReportsTheChosenType()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    whenDialogOpens([&](QFileDialog *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        // Changing the combo's index is enough for selectedNameFilter to follow it.
        types->setCurrentIndex(1);
        QCOMPARE(dialog->selectedNameFilter(), kShownTypes[1]);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("report.txt"));
        // Return in the name field accepts the dialog. The path is the folder joined with the
        // typed name, and the index is that filter's place in the request.
        QTest::keyClick(name, Qt::Key_Return);
    });
    QtDialogs dialogs;
    const SaveChoice choice = dialogs.saveFile(nullptr, {QStringLiteral("保存到..."), folder.path(), "x", kFilters});
    QCOMPARE(choice.path, QDir(folder.path()).filePath(QStringLiteral("report.txt")));
    QCOMPARE(choice.filterIndex, 1);
}

// "图像(*.bmp) (*.bmp *.csv)": the type box shows the name with its own pattern,
// not the pattern list after it again; the list still decides which files show.
void TestClipboardAndSaveDialog::saveDialogNamesEachTypeOnce()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    bool seen = false;
    whenDialogOpens([&](QFileDialog *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown.append(types->itemText(i));
        QCOMPARE(shown, kShownTypes);
        auto *files = dialog->findChild<QFileSystemModel *>();
        QVERIFY(files);
        // The file list uses the request's trailing pattern list in its order, not the pattern
        // written inside the name.
        QCOMPARE(files->nameFilters(), (QStringList{QStringLiteral("*.bmp"), QStringLiteral("*.csv")}));
        types->setCurrentIndex(1);
        // QComboBox emits activated only for user choices, not for setCurrentIndex, so it is
        // emitted here to make the file list switch patterns.
        emit types->activated(1);
        QCOMPARE(files->nameFilters(), (QStringList{QStringLiteral("*.csv"), QStringLiteral("*.bmp")}));
        seen = true;
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("chart"));
        static_cast<QDialog *>(dialog)->accept();
    });
    QtDialogs dialogs;
    // The type chosen is still told by its place in the request.
    QCOMPARE(dialogs.saveFile(nullptr, {QStringLiteral("保存到..."), folder.path(), "x", kFilters}).filterIndex, 1);
    QVERIFY(seen);
}

void TestClipboardAndSaveDialog::saveDialogCancel()
{
    whenDialogOpens([](QFileDialog *dialog) { dialog->reject(); });
    QtDialogs dialogs;
    // Rejecting gives an empty path and a filter index of -1.
    const SaveChoice choice = dialogs.saveFile(nullptr, {QStringLiteral("保存到..."), QDir::tempPath(), "x", kFilters});
    QVERIFY(choice.path.isEmpty());
    QCOMPARE(choice.filterIndex, -1);
}

// The dialogs and the clipboard need a full GUI application.
QTEST_MAIN(TestClipboardAndSaveDialog)
#include "test_clipboard_and_save_dialog.moc"
