#include "core/datafile/Gbk.h"

#include <QStringDecoder>
#include <QTest>

class TestGbk : public QObject {
    Q_OBJECT
private slots:
    void knownBytes_data();
    void knownBytes();
    void everyEncodableCharacterRoundTrips();
    void agreesWithQtOnEveryPair();
    void invalidBytes_data();
    void invalidBytes();
    void badPairWithAHighTrail();
    void loneFF();
    void refusesWhatGbkCannotHold_data();
    void refusesWhatGbkCannotHold();
    void replacesOnlyWhatGbkCannotHold_data();
    void replacesOnlyWhatGbkCannotHold();
};

void TestGbk::knownBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << "09:30, ok" << QByteArray("09:30, ok");
    QTest::newRow("summary") << "交季度报表" << QByteArray("\xbd\xbb\xbc\xbe\xb6\xc8\xb1\xa8\xb1\xed");
    QTest::newRow("mixed") << "每周3" << QByteArray("\xc3\xbf\xd6\xdc\x33");
    QTest::newRow("full-width comma and space") << "，　" << QByteArray("\xa3\xac\xa1\xa1");
    QTest::newRow("euro is one byte") << "€" << QByteArray("\x80");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("NUL") << QString(QChar(0)) << QByteArray(1, '\0');
}

void TestGbk::knownBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::optional<QByteArray> encoded = Gbk::encode(text);
    QVERIFY(encoded);
    QCOMPARE(*encoded, bytes);
    bool clean = true;
    QCOMPARE(Gbk::decode(bytes, &clean), text);
    QVERIFY(clean);
}

// Every character the tables can encode decodes back to itself.
void TestGbk::everyEncodableCharacterRoundTrips()
{
    int encodable = 0;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        const QString text{QChar(char16_t(c))};
        const std::optional<QByteArray> bytes = Gbk::encode(text);
        if (!bytes)
            continue;
        ++encodable;
        bool clean = true;
        if (Gbk::decode(*bytes, &clean) != text || !clean)
            QFAIL(qPrintable(QStringLiteral("U+%1 does not round-trip").arg(uint(c), 4, 16, QLatin1Char('0'))));
    }
    QVERIFY2(encodable > 21000, "GBK holds more than 21,000 characters");
}

// The tables decode every lead/trail pair as Qt's converter does.
void TestGbk::agreesWithQtOnEveryPair()
{
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    QVERIFY(decoder.isValid());
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char pair[2] = {char(lead), char(trail)};
            const QString expected = decoder.decode(QByteArrayView(pair, 2));
            QCOMPARE(Gbk::decode(pair, 2), expected);
        }
    }
}

void TestGbk::invalidBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("lone lead byte at end") << QByteArray("ab\xbd") << QString("ab\uFFFD");
    QTest::newRow("lead byte before quote") << QByteArray("\xbd\"x") << QString("\uFFFD\"x");
    QTest::newRow("lead byte before LF") << QByteArray("\xbd\nx") << QString("\uFFFD\nx");
    QTest::newRow("bad trail 0x7F") << QByteArray("\xbd\x7fz") << QString("\uFFFD\x7fz");
    QTest::newRow("bad trail 0xFF") << QByteArray("\xbd\xff") << QString("\uFFFD\uF8F5");
    QTest::newRow("rest still decodes") << QByteArray("\xbd\x30\xbd\xbb") << QString("\uFFFD0交");
    // Runs of double-byte characters are taken in a loop of their own; what ends a run is still checked.
    QTest::newRow("bad trail after a run of pairs")
        << QByteArray("\xbd\xbb\xbd\xbb\xbd\x7fz") << QString("交交\uFFFD\x7fz");
    QTest::newRow("bad pair with a high trail after a run")
        << QByteArray("\xbd\xbb\xbd\xff") << QString("交\uFFFD\uF8F5");
    QTest::newRow("lone lead after a run of pairs") << QByteArray("\xbd\xbb\xbd\xbb\xbd") << QString("交交\uFFFD");
    // The fast path takes ASCII eight bytes at a time; what follows such a run is still checked.
    QTest::newRow("lone lead after eight ASCII bytes") << QByteArray("12345678\xbd") << QString("12345678\uFFFD");
    QTest::newRow("bad trail after nine ASCII bytes")
        << QByteArray("123456789\xbd\x7f") << QString("123456789\uFFFD\x7f");
    QTest::newRow("bad pair after sixteen ASCII bytes")
        << QByteArray("1234567812345678\xbd\xffx") << QString("1234567812345678\uFFFD\uF8F5x");
}

void TestGbk::invalidBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    bool clean = true;
    QCOMPARE(Gbk::decode(bytes, &clean), text);
    QVERIFY(!clean);
}

// A lead byte with a trail byte of 0x80 or more is one character, or one bad
// character where the pair makes none: its trail is never taken as the lead of
// the next character, after a short or a long ASCII run alike.
void TestGbk::badPairWithAHighTrail()
{
    int bad = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x80; trail <= 0xFE; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            const QByteArray pair(bytes, 2);
            bool pairClean = true;
            const QString one = Gbk::decode(pair, &pairClean);
            QCOMPARE(one.size(), 1);
            if (!pairClean) {
                QCOMPARE(one, QStringLiteral("\uFFFD"));
                ++bad;
            }
            // 0xBD 0xBB after the pair would make another character if the trail were taken as a lead.
            for (const QByteArray &before : {QByteArray("x"), QByteArray("12345678"), QByteArray("123456789")}) {
                bool clean = true;
                const QString text = Gbk::decode(before + pair + "\xbd\xbb", &clean);
                if (text != QString::fromLatin1(before) + one + QStringLiteral("交"))
                    QFAIL(qPrintable(QStringLiteral("%1 %2 after %3 bytes: %4")
                                         .arg(lead, 2, 16)
                                         .arg(trail, 2, 16)
                                         .arg(before.size())
                                         .arg(text)));
                QCOMPARE(clean, pairClean);
            }
        }
    }
    qInfo("%d pairs with a high trail make no character here", bad);
}

// 0xFF is no lead byte and, alone, no GBK character: whatever it decodes to,
// either the text is flagged or it is written back as the same byte.
void TestGbk::loneFF()
{
    for (const QByteArray &bytes : {QByteArray("\xff"), QByteArray("ab\xff"), QByteArray("12345678\xffz")}) {
        bool clean = true;
        const QString text = Gbk::decode(bytes, &clean);
        QCOMPARE(text.size(), bytes.size()); // one character for the byte, none lost
        if (clean)
            QCOMPARE(Gbk::encode(text).value_or(QByteArray("(not encodable)")), bytes);
    }
}

void TestGbk::refusesWhatGbkCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("index");
    QTest::newRow("emoji") << QString("ab😀") << qsizetype(2);
    QTest::newRow("replacement character") << QString("交\uFFFD") << qsizetype(1);
    QTest::newRow("Hangul") << QString("x한") << qsizetype(1);
}

void TestGbk::refusesWhatGbkCannotHold()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, index);
    QByteArray out("keep");
    const std::optional<qsizetype> bad = Gbk::encodeAppend(text, out);
    QVERIFY(bad);
    QCOMPARE(*bad, index);
    QCOMPARE(out, QByteArray("keep"));
    QVERIFY(!Gbk::encode(text));
}

void TestGbk::replacesOnlyWhatGbkCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("replaced");
    QTest::newRow("nothing to replace") << QString("交 x") << QByteArray("\xbd\xbb x") << qsizetype(0);
    // The text a bad byte pair in a file decodes to (the 0x20 after the lead byte is a
    // blank of its own): the part before the bad character stays.
    QTest::newRow("replacement character")
        << Gbk::decode(QByteArray("bad \x81\x20 x")) << QByteArray("bad ?  x") << qsizetype(1);
    QTest::newRow("first character") << QString("\uFFFD交") << QByteArray("?\xbd\xbb") << qsizetype(1);
    QTest::newRow("last character") << QString("交\uFFFD") << QByteArray("\xbd\xbb?") << qsizetype(1);
    QTest::newRow("emoji is one character") << QString("a😀b") << QByteArray("a?b") << qsizetype(1);
    QTest::newRow("lone high surrogate") << QString::fromUtf16(u"a\xD83D"
                                                               u"b")
                                         << QByteArray("a?b") << qsizetype(1);
    QTest::newRow("lone low surrogate") << QString::fromUtf16(u"a\xDE00") << QByteArray("a?") << qsizetype(1);
    QTest::newRow("several") << QString("한交한한") << QByteArray("?\xbd\xbb??") << qsizetype(3);
    QTest::newRow("empty") << QString() << QByteArray() << qsizetype(0);
}

void TestGbk::replacesOnlyWhatGbkCannotHold()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, replaced);
    QByteArray out("keep");
    QCOMPARE(Gbk::encodeAppendReplacing(text, out), replaced);
    QCOMPARE(out, QByteArray("keep") + bytes);
}

QTEST_GUILESS_MAIN(TestGbk)
#include "test_gbk.moc"
