// The bitmap files this program writes, read by readers that are not ours:
// ImageMagick (its convert and identify programs) and gdk-pixbuf (the library
// behind the desktop's image viewers). Each must see exactly the pixels that
// were written, and ImageMagick must find the run-length codes in order (no
// warning about a missing end of line or end of picture). The first argument
// names the reader; the test exits 77 when that reader is not installed.
#include "BmpSamples.h"
#include "TestSkips.h"
#include "core/datafile/ScheduleRecord.h"
#include "output/BmpWriter.h"
#include "output/GridPicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstdio>
#include <cstring>

#ifdef TAVREL_HAVE_GDK_PIXBUF
// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gdk-pixbuf/gdk-pixbuf.h>
#pragma pop_macro("signals")
#endif

namespace {

// Set once in main from the first argument before Qt sees the rest; readBack and readerInstalled
// choose by it, and any value other than "imagemagick" is handled as gdk-pixbuf.
QString g_reader;

// Debian's ImageMagick refuses pictures taller than 16,384 pixels by its
// policy; a policy file of the test's own, found first, allows more.
void allowTallPictures(const QString &folder)
{
    // The policy goes into the test's own temporary folder. The variable is set in this process
    // before any read, so every identify and convert started later inherits it. It is set even
    // when the file could not be opened.
    QFile policy(folder + QStringLiteral("/policy.xml"));
    if (policy.open(QIODevice::WriteOnly))
        policy.write(R"(<policymap><policy domain="resource" name="height" value="1MP"/></policymap>)");
    policy.close();
    qputenv("MAGICK_CONFIGURE_PATH", QFile::encodeName(folder));
}

// An empty problem is what makes a read pass; the image can still be filled when problem is set,
// as with an unexpected compression name.
struct Decoded {
    QImage image; // RGB32
    QString problem;
};

// Two runs of ImageMagick. identify gives width, height and compression. convert dumps raw 8-bit
// RGB, which must be exactly width × height × 3 bytes, e.g. 6300 for the 700 × 3 sample.
// -regard-warnings makes a warning a nonzero exit.
Decoded readWithImageMagick(const QString &path)
{
    Decoded out;
    QProcess identify;
    identify.start(QStringLiteral("identify"),
                   {QStringLiteral("-regard-warnings"), QStringLiteral("-format"), QStringLiteral("%w %h %C"), path});
    // waitForFinished is false on a timeout or a failed start; a nonzero exit here is how a
    // warning about the run-length codes fails the test.
    if (!identify.waitForFinished(60000) || identify.exitCode() != 0) {
        out.problem = QStringLiteral("identify: ") + QString::fromLocal8Bit(identify.readAllStandardError());
        return out;
    }
    const QStringList said = QString::fromLocal8Bit(identify.readAllStandardOutput()).split(u' ');
    // The format asks for three words, so any other count means identify printed something
    // unexpected.
    if (said.size() != 3) {
        out.problem = QStringLiteral("identify said: ") + said.join(u' ');
        return out;
    }
    const int width = said[0].toInt();
    const int height = said[1].toInt();
    QProcess convert;
    convert.start(QStringLiteral("convert"), {QStringLiteral("-regard-warnings"), path, QStringLiteral("-depth"),
                                              QStringLiteral("8"), QStringLiteral("rgb:-")});
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0) {
        out.problem = QStringLiteral("convert: ") + QString::fromLocal8Bit(convert.readAllStandardError());
        return out;
    }
    const QByteArray rgb = convert.readAllStandardOutput();
    // The product is computed as qsizetype so a tall grid picture cannot overflow int.
    if (rgb.size() != qsizetype(width) * height * 3) {
        out.problem = QStringLiteral("convert gave %1 bytes for %2 x %3").arg(rgb.size()).arg(width).arg(height);
        return out;
    }
    out.image = QImage(width, height, QImage::Format_RGB32);
    // convert writes rows top to bottom with three bytes per pixel, so p steps by 3 and never
    // resets between rows.
    const auto *p = reinterpret_cast<const uchar *>(rgb.constData());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3)
            out.image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    // Checked after the pixels are copied, so the picture is still returned with the problem; only
    // "RLE" or "None" is accepted.
    if (said[2] != QStringLiteral("RLE") && said[2] != QStringLiteral("None"))
        out.problem = QStringLiteral("identify names the compression ") + said[2];
    return out;
}

Decoded readWithGdkPixbuf(const QString &path)
{
    Decoded out;
#ifdef TAVREL_HAVE_GDK_PIXBUF
    GError *error = nullptr;
    // On failure this returns null and may leave error set, which is freed after its message is
    // copied.
    GdkPixbuf *pixbuf = gdk_pixbuf_new_from_file(QFile::encodeName(path).constData(), &error);
    if (!pixbuf) {
        out.problem = QString::fromUtf8(error ? error->message : "no picture");
        if (error)
            g_error_free(error);
        return out;
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    // Only the first three channels are read, so a pixbuf with an alpha channel compares the same;
    // rows are addressed by stride, which can exceed width × channels.
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar *pixels = gdk_pixbuf_read_pixels(pixbuf);
    out.image = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar *p = pixels + qsizetype(y) * stride + x * channels;
            out.image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    g_object_unref(pixbuf);
#else
    Q_UNUSED(path);
    // Not reached in practice: readerInstalled is false in such a build, so main returns before
    // any test runs.
    out.problem = QStringLiteral("built without gdk-pixbuf");
#endif
    return out;
}

Decoded readBack(const QString &path)
{
    return g_reader == QStringLiteral("imagemagick") ? readWithImageMagick(path) : readWithGdkPixbuf(path);
}

bool readerInstalled()
{
    // ImageMagick counts as installed only when both programs are found on the PATH; gdk-pixbuf
    // counts whenever the test was built with it.
    if (g_reader == QStringLiteral("imagemagick"))
        return !QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty();
#ifdef TAVREL_HAVE_GDK_PIXBUF
    return g_reader == QStringLiteral("gdk-pixbuf");
#else
    return false;
#endif
}

// Reads the 16-bit little-endian bit count at offset 28 of a BMP header; 0 when the file cannot be
// opened or is shorter than 30 bytes.
quint16 bitsPerPixel(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(30);
    return head.size() < 30 ? 0 : qFromLittleEndian<quint16>(head.constData() + 28);
}

// A grid of the program's widths with centred and right-aligned texts.
void fillGrid(GridModel &grid, int records)
{
    grid.setText(0, 0, QStringLiteral("日期"));
    QList<GridModel::Row> rows;
    for (int i = 0; i < records; ++i) {
        GridModel::Row row;
        row.texts = {QStringLiteral("05-16"), QStringLiteral("09:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                     QStringLiteral("第%1项 交季度报表").arg(i), ReminderSettings::onTheDay};
        // Rows 1, 4, 7 and so on get their third column centred, mixing alignments within one
        // picture.
        if (i % 3 == 1)
            row.alignments[2] = GridModel::kCentre;
        rows.append(row);
    }
    grid.appendRows(rows);
}

} // namespace

class TestBmpReaders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { allowTallPictures(m_dir.path()); }
    void samples_data();
    void samples();
    void gridPictures_data();
    void gridPictures();

private:
    // Lives as long as the test object, so the policy file stays for every row and each sample
    // overwrites the same sample.bmp.
    QTemporaryDir m_dir;
};

void TestBmpReaders::samples_data()
{
    QTest::addColumn<QImage>("image");
    for (const BmpSample &sample : bmpSamples())
        QTest::newRow(qPrintable(sample.name)) << sample.image;
}

void TestBmpReaders::samples()
{
    QFETCH(QImage, image);
    const QString path = m_dir.filePath(QStringLiteral("sample.bmp"));
    QFile file(path);
    // Truncate keeps a short sample from inheriting the tail of a longer one written before it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(writeImageBmp(image, file));
    file.close();
    const Decoded read = readBack(path);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    // Both images are Format_RGB32, so the comparison is of pixels alone.
    QCOMPARE(read.image, image);
}

void TestBmpReaders::gridPictures_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("columnTwips"); // 0: the program's widths
    QTest::newRow("80 rows of the program's widths") << 80 << 0;
    // With 45 twips the column widths are 45, 90, 135 and so on; combined with 1100 rows this
    // gives the picture taller than 32,767 pixels.
    QTest::newRow("taller than 32,767 pixels") << 1100 << 45;
}

// Today's picture as the program writes it: smoothed text in a few shades, a
// palette of 16 colours run-length encoded.
void TestBmpReaders::gridPictures()
{
    QFETCH(int, records);
    QFETCH(int, columnTwips);
    GridModel grid;
    fillGrid(grid, records);
    GridPictureStyle style;
    if (columnTwips > 0)
        for (int c = 0; c < GridModel::kColumns; ++c)
            style.measures.columnWidths[size_t(c)] = columnTwips * (c + 1);
    style.selection = GridCellRange{records, 0, records, 3};
    const QString path = m_dir.filePath(QStringLiteral("5-16.bmp"));
    QVERIFY(saveGridPictureBmp(grid, style, path).ok());
    // Four bits per pixel confirms the 16-colour palette the picture is meant to use.
    QCOMPARE(bitsPerPixel(path), quint16(4));
    const Decoded read = readBack(path);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QImage expected;
    QVERIFY(expected.load(path, "BMP")); // Qt's reader, checked against the drawing in test_grid_picture
    // Qt's reader may load the palette picture in another format, so it is converted before
    // comparing.
    QCOMPARE(read.image, expected.convertToFormat(QImage::Format_RGB32));
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s imagemagick|gdk-pixbuf [Qt Test options]\n", argv[0]);
        return 2;
    }
    g_reader = QString::fromLocal8Bit(argv[1]);
    // Moves argc − 1 pointers, the terminating null included, so the reader name drops out; with
    // argc 3, argv[2] and the null move down one place.
    std::memmove(argv + 1, argv + 2, sizeof(char *) * size_t(argc - 1)); // argv[argc] is null
    --argc;
    if (!readerInstalled()) {
        std::fprintf(stderr, "%s is not installed: %s\n", qPrintable(g_reader),
                     TestSkips::inCi() ? "CI is set, and there this test must run" : "skipped");
        // Returned before the Qt application object is made, so a missing reader ends the run
        // without starting Qt.
        return TestSkips::cannotRunStatus();
    }
    // Built from the shifted arguments, so neither Qt nor QTest::qExec sees the reader name.
    QGuiApplication app(argc, argv);
    TestBmpReaders test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_bmp_readers.moc"
