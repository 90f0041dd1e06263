#include "TestSkips.h"
#include "core/store/TodayList.h"
#include "platform/ChineseLocale.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QGlyphRun>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <cstring>
#include <memory>

// Run under LANG=C (CTest sets it): the program still shows Qt's texts, dates and
// weekday names in Chinese and draws Han characters in their Simplified Chinese forms.

namespace {

const QString kPunctuation = QStringLiteral("：。、");

// The full-width punctuation in the application's default font and in a Latin
// font that has no Chinese characters, one row each: their forms differ between
// the Simplified Chinese and the Japanese faces.
QImage drawPunctuation()
{
    QImage image(200, 110, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font = QApplication::font();
    font.setPixelSize(40);
    painter.setFont(font);
    painter.drawText(QPoint(4, 45), kPunctuation);
    QFont latin(QStringLiteral("DejaVu Sans"));
    latin.setPixelSize(40);
    painter.setFont(latin);
    painter.drawText(QPoint(4, 100), kPunctuation);
    return image;
}

// The families the text's glyphs come from.
QStringList facesDrawing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families.append(run.rawFont().familyName());
    return families;
}

// This test program again, drawing without any preference under the given
// locale: what an unchanged Qt program draws there.
QImage drawnElsewhere(const QString &lang, const QString &folder)
{
    const QString file = QDir(folder).filePath(lang + QStringLiteral(".png"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QStringLiteral("LC_ALL"), lang);
    env.remove(QStringLiteral("FC_LANG"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--draw-plain"), file});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestChineseDesktop : public QObject {
    Q_OBJECT
public:
    explicit TestChineseDesktop(bool simplifiedPreferred) : m_simplifiedPreferred(simplifiedPreferred) {}

private slots:
    void initTestCase();
    void qtOwnTextsAreChinese();
    void missingTranslationIsTold();
    void datesAndWeekdaysAreChinese();
    void fontconfigPutsSimplifiedChineseFirst();
    void hanDrawnFromSimplifiedChineseFaces_data();
    void hanDrawnFromSimplifiedChineseFaces();
    void formsAsUnderAChineseLocale();

private:
    bool m_simplifiedPreferred;
    QString m_installProblem;
};

void TestChineseDesktop::initTestCase()
{
    if (QLocale::system().language() == QLocale::Chinese)
        TAVREL_SKIP("the session is Chinese already: run under LANG=C, as CTest does");
    m_installProblem = ChineseLocale::install(*QCoreApplication::instance());
}

void TestChineseDesktop::qtOwnTextsAreChinese()
{
    QCOMPARE(m_installProblem, QString());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                             QDialogButtonBox::Yes | QDialogButtonBox::No);
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("是(&Y)"));

    // An edit box's own menu, and the file dialog's list of files.
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction *action : menu->actions())
        items.append(action->text().section(QLatin1Char('\t'), 0, 0));
    QVERIFY2(items.contains(QStringLiteral("复制(&C)")) && items.contains(QStringLiteral("粘贴(&P)")),
             qPrintable(items.join(u',')));
    QFileSystemModel files;
    QCOMPARE(files.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
}

void TestChineseDesktop::missingTranslationIsTold()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString problem = ChineseLocale::install(*QCoreApplication::instance(), empty.path());
    QVERIFY2(problem.contains(QDir(empty.path()).filePath(QStringLiteral("qtbase_zh_CN.qm"))), qPrintable(problem));
    QVERIFY(problem.contains(QStringLiteral("qt6-translations-l10n")));
    // Dates are still Chinese, and the translation loaded before stays.
    QCOMPARE(QLocale().dayName(7), QStringLiteral("星期日"));
    QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).buttons().constFirst()->text(), QStringLiteral("取消"));
}

void TestChineseDesktop::datesAndWeekdaysAreChinese()
{
    const QStringList weekdays{"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    for (int day = 1; day <= 7; ++day)
        QCOMPARE(QLocale().dayName(day), weekdays[day - 1]);
    QCOMPARE(ChineseLocale::locale(), QLocale());

    // The date pickers and their calendars, made after the start as the windows are.
    const QDate sunday(2026, 12, 13);
    QDateEdit picker(sunday);
    picker.setCalendarPopup(true);
    picker.setDisplayFormat(QStringLiteral("MMMM d日 dddd"));
    QCOMPARE(picker.text(), QStringLiteral("十二月 13日 星期日"));
    QCOMPARE(picker.calendarWidget()->locale().dayName(7, QLocale::ShortFormat), QStringLiteral("周日"));

    // Today's list title, written in the program's locale.
    QCOMPARE(todayTitle(sunday, 2, ChineseLocale::locale()),
             QStringLiteral("今天: 12月13日星期日      有2条工作提示 "));
}

void TestChineseDesktop::fontconfigPutsSimplifiedChineseFirst()
{
    QVERIFY(m_simplifiedPreferred);
    // The environment the desktop's programs inherit is left alone.
    QVERIFY(qEnvironmentVariable("FC_LANG").isEmpty());
}

void TestChineseDesktop::hanDrawnFromSimplifiedChineseFaces_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("default font") << QApplication::font();
    QTest::newRow("宋体") << programFont(QStringLiteral("宋体"), 9, false);
    QTest::newRow("System") << programFont(QStringLiteral("System"), 12, true);
    QTest::newRow("Latin font") << programFont(QStringLiteral("Arial"), 12, true);
    QTest::newRow("sans-serif") << QFont(QStringLiteral("Sans Serif"));
}

void TestChineseDesktop::hanDrawnFromSimplifiedChineseFaces()
{
    QFETCH(QFont, font);
    const QStringList faces = facesDrawing(kPunctuation + QStringLiteral("今天提示"), font);
    QVERIFY(!faces.isEmpty());
    for (const QString &face : faces)
        QVERIFY2(face.endsWith(QLatin1String(" SC")), qPrintable(faces.join(u',')));
}

// Drawn here under C, the forms are those a program draws under zh_CN.
void TestChineseDesktop::formsAsUnderAChineseLocale()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QImage chinese = drawnElsewhere(QStringLiteral("zh_CN.UTF-8"), folder.path());
    const QImage plain = drawnElsewhere(QStringLiteral("C"), folder.path());
    QVERIFY(!chinese.isNull() && !plain.isNull());
    if (plain == chinese)
        TAVREL_SKIP(
            "this machine draws the same forms under C and zh_CN (no Japanese face installed): nothing to tell apart");
    QCOMPARE(drawPunctuation(), chinese);
}

int main(int argc, char *argv[])
{
    // The child that draws what a program without the preference draws.
    if (argc == 3 && std::strcmp(argv[1], "--draw-plain") == 0) {
        QApplication app(argc, argv);
        return drawPunctuation().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    // As the program does it: before the application object exists.
    const bool preferred = preferSimplifiedChineseGlyphs();
    QApplication app(argc, argv);
    TestChineseDesktop test(preferred);
    return TestSkips::exitCode(QTest::qExec(&test, argc, argv));
}

#include "test_chinese_desktop.moc"
