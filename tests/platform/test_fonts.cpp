#include "platform/Fonts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

constexpr int kTwipsPerPixel = 15;

int pixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// A control of the main window as designed: a time, date or setting box, or the
// reference date picker, holding one text.
std::unique_ptr<QWidget> makeControl(const QString &kind, const QFont &font, const QString &text, QSize size)
{
    std::unique_ptr<QWidget> control;
    if (kind == QLatin1String("date")) {
        auto *picker = new QDateEdit;
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(text.contains(u'/') ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("yyyy-MM-dd"));
        picker->setDate(QDate::fromString(text, picker->displayFormat()));
        control.reset(picker);
    } else {
        auto *box = new QComboBox;
        box->setEditable(true);
        box->setEditText(text);
        control.reset(box);
    }
    control->setFont(font);
    control->resize(size);
    return control;
}

QLineEdit *editOf(QWidget *control)
{
    return control->findChild<QLineEdit *>();
}

// Where the text's first character starts once the control has been drawn with
// the cursor after the last character: a line edit too narrow for its text
// scrolls it left to keep the cursor in view, and the start moves with it.
int startOfText(QWidget *control)
{
    QLineEdit *edit = editOf(control);
    edit->setCursorPosition(int(edit->text().size()));
    control->grab(); // the edit works out its scrolling when it paints
    edit->setCursorPosition(0);
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void sizesAtNinetySixPixelsAnInch_data();
    void sizesAtNinetySixPixelsAnInch();
    void styleSheetValueNamesTheSameFont();
    void textsFitTheirDesignedPlaces_data();
    void textsFitTheirDesignedPlaces();
};

void TestFonts::sizesAtNinetySixPixelsAnInch_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    QTest::newRow("System 12") << "System" << 12 << 14;
    QTest::newRow("system in other case") << "SYSTEM" << 12 << 14;
    QTest::newRow("宋体 9") << "宋体" << 9 << 12;
    QTest::newRow("宋体 12") << "宋体" << 12 << 16;
    QTest::newRow("other font 9") << "Courier" << 9 << 12;
    QTest::newRow("no size") << "宋体" << 0 << 0;
    QTest::newRow("negative size") << "System" << -3 << 0;
}

void TestFonts::sizesAtNinetySixPixelsAnInch()
{
    QFETCH(QString, oldName);
    QFETCH(int, points);
    QFETCH(int, pixels);
    QCOMPARE(pixelSizeFor(oldName, points), pixels);
    const QFont font = programFont(oldName, points, true);
    QVERIFY(font.bold());
    if (pixels > 0)
        QCOMPARE(font.pixelSize(), pixels);
    else
        QCOMPARE(font.pixelSize(), QFont().pixelSize()); // the default size is left alone
}

void TestFonts::styleSheetValueNamesTheSameFont()
{
    const QFont font = programFont(QStringLiteral("System"), 12, true);
    QCOMPARE(styleSheetFont(QStringLiteral("System"), 12, true), QStringLiteral("bold 14px \"%1\"").arg(font.family()));
    QCOMPARE(styleSheetFont(QStringLiteral("宋体"), 9, false),
             QStringLiteral("12px \"%1\"").arg(installedFamilyFor(QStringLiteral("宋体"))));

    // A control under a style sheet with that value gets the same font.
    QComboBox box;
    box.setStyleSheet(
        QStringLiteral("QComboBox { font: %1; }").arg(styleSheetFont(QStringLiteral("System"), 12, true)));
    box.ensurePolished();
    QCOMPARE(QFontInfo(box.font()).family(), QFontInfo(font).family());
    QCOMPARE(box.font().pixelSize(), 14);
    QVERIFY(box.font().bold());
}

// Each control at its design size in twips with the font the design gives it:
// the whole text shows, none of it scrolled out of the box.
void TestFonts::textsFitTheirDesignedPlaces_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<QString>("text");

    const QSize combo4(975, 360);
    for (const char *time : {"08:30", "00:00", "23:59", "18:30"})
        QTest::addRow("Combo4 %s", time) << "box"
                                         << "System" << 12 << true << combo4 << time;
    const QSize combo1(975, 360);
    for (const char *period : {"全部", "本周", "当天"})
        QTest::addRow("Combo1 %s", period) << "box"
                                           << "System" << 12 << true << combo1 << period;
    const QSize combo3(1200, 360);
    for (const char *date : {"12-13", "05日", "每天", "7"})
        QTest::addRow("Combo3 %s", date) << "box"
                                         << "System" << 12 << true << combo3 << date;
    const QSize combo2(1335, 360);
    for (const char *setting : {"指定那天", "提早三天", "工作完成"})
        QTest::addRow("Combo2 %s", setting) << "box"
                                            << "System" << 12 << true << combo2 << setting;
    const QSize dtPicker1(2055, 320);
    for (const char *date : {"2026/12/13", "2026-12-13", "2000/08/28"})
        QTest::addRow("DTPicker1 %s", date) << "date"
                                            << "宋体" << 9 << false << dtPicker1 << date;
}

void TestFonts::textsFitTheirDesignedPlaces()
{
    QFETCH(QString, kind);
    QFETCH(QString, oldName);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(QSize, twips);
    QFETCH(QString, text);

    const QFont font = programFont(oldName, points, bold);
    const QSize size(pixels(twips.width()), pixels(twips.height()));
    const auto control = makeControl(kind, font, text, size);
    QCOMPARE(editOf(control.get())->text(), text);
    // The same control wide enough for anything shows where an unscrolled text starts.
    const auto wide = makeControl(kind, font, text, QSize(size.width() * 4, size.height()));
    QCOMPARE(startOfText(control.get()), startOfText(wide.get()));

    // And the text is no taller than the box has room for.
    const QLineEdit *edit = editOf(control.get());
    QVERIFY2(QFontMetrics(font).height() <= edit->height() + 1,
             qPrintable(QStringLiteral("%1 px high in %2").arg(QFontMetrics(font).height()).arg(edit->height())));
}

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
