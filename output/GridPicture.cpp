#include "output/GridPicture.h"

#include "core/datafile/DurableFile.h"
#include "output/BmpWriter.h"
#include "output/Twips.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kTextMargin = 2;   // pixels between a cell's side and its text
constexpr int kBandHeight = 256; // pixel rows drawn at once when writing a file

int pixelsOf(int twips)
{
    return twips <= 0 ? 0 : Twips::toPixels(twips);
}

// Where every column and row starts, in pixels; each size is converted on its
// own, as the grid does, so a row of 450 twips is always 30 pixels.
class GridLayout {
public:
    GridLayout(const GridModel &grid, const GridMeasures &measures)
    {
        m_columnX[0] = 0;
        for (int c = 0; c < GridModel::kColumns; ++c)
            m_columnX[c + 1] = m_columnX[c] + pixelsOf(measures.columnWidths[size_t(c)]);
        const int rows = grid.rowCount();
        m_rowY.resize(static_cast<size_t>(rows) + 1);
        m_rowY[0] = 0;
        for (int r = 0; r < rows; ++r)
            m_rowY[r + 1] = m_rowY[r] + pixelsOf(measures.heightOf(r));
    }

    int width() const { return m_columnX[GridModel::kColumns]; }
    qint64 height() const { return m_rowY.back(); }
    int rows() const { return static_cast<int>(m_rowY.size()) - 1; }
    int columnX(int c) const { return m_columnX[c]; }
    qint64 rowY(int r) const { return m_rowY[r]; }
    // The first row that reaches below y.
    int firstRowBelow(qint64 y) const
    {
        const auto it = std::upper_bound(m_rowY.begin(), m_rowY.end(), y);
        return std::max(0, static_cast<int>(it - m_rowY.begin()) - 1);
    }

private:
    std::array<int, GridModel::kColumns + 1> m_columnX{};
    std::vector<qint64> m_rowY;
};

// How many quarters of text colour a pixel covered by coverage (0 to 255) of
// smoothed text takes: the nearest of five shades, from none to all, as
// desktops' standard font smoothing drew text. A grid so has a few colours
// (see gridPictureColours) and its picture stays a small palette bitmap, while
// its text reads as smoothly. Text drawn without smoothing takes none or all.
constexpr int kTextSteps = 4;

QRgb textShade(QRgb background, QRgb text, int steps)
{
    const auto mix = [&](int a, int b) { return int(std::lround(a + double(b - a) * steps / kTextSteps)); };
    return qRgb(mix(qRed(background), qRed(text)), mix(qGreen(background), qGreen(text)),
                mix(qBlue(background), qBlue(text)));
}

// The shade each coverage of a glyph's pixel takes.
std::array<quint8, 256> stepsOfCoverage(bool smooth)
{
    std::array<quint8, 256> steps{};
    for (int coverage = 0; coverage < 256; ++coverage)
        steps[size_t(coverage)] =
            quint8(smooth ? std::lround(coverage * kTextSteps / 255.0) : (coverage >= 128 ? kTextSteps : 0));
    return steps;
}

// A glyph's coverage, and where its top left corner lies from its origin on the baseline.
struct GlyphMask {
    QImage coverage; // Format_Alpha8
    int left = 0;
    int top = 0;
    const uchar *bits = nullptr; // the coverage's bytes
    qsizetype stride = 0;
};

// A text shaped once: its glyphs' places from the text's origin on the
// baseline, in the image's pixels, and its width.
struct ShapedText {
    struct Placed {
        const GlyphMask *mask;
        int x;
        int y;
    };
    std::vector<Placed> glyphs;
    int width = 0;
};

// The palette indexes of a text colour's five shades over its background.
struct TextShadeIndexes {
    std::array<quint8, kTextSteps + 1> indexOfStep{};
    std::array<quint8, 256> stepOfIndex{}; // the shade an index already holds, for glyphs that overlap
};

// Draws rows of the grid as palette indexes into gridPictureColours: cell
// backgrounds, the grid's lines along the right and the bottom of every cell,
// and each cell's text clipped to the cell within its lines. The file, the
// image on screen and the charts all come from here, so they agree pixel for
// pixel. Texts are shaped once and glyphs rasterised once; an index band is
// cheap to fill and to encode. Not for several threads at once: each thread
// has its own painter.
class BandPainter {
public:
    BandPainter(const GridModel &grid, const GridPictureStyle &style, const GridLayout &layout, qreal ratio = 1.0)
        : m_grid(grid), m_style(style), m_layout(layout), m_ratio(ratio), m_colours(gridPictureColours(style))
    {
        // Pictures are at 96 pixels an inch (15 twips a pixel), whatever the screen.
        QFont font = style.font;
        if (font.pixelSize() <= 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * 96 / 72))));
        m_unscaledFont = font;
        m_metrics.emplace(font);
        m_stepOfCoverage = stepsOfCoverage(!(font.styleStrategy() & QFont::NoAntialias));
        if (ratio != 1.0)
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * ratio))));
        m_font = font;
        m_rawFont = QRawFont::fromFont(font);
        m_background = indexOf(style.background.rgb());
        m_line = indexOf(style.gridLineColour.rgb());
        m_selection = indexOf(style.selectionColour.rgb());
        m_plain = shadeIndexes(style.background.rgb(), style.textColour.rgb());
        m_selected = shadeIndexes(style.selectionColour.rgb(), style.highlightTextColour.rgb());
    }

    const QList<QRgb> &colours() const { return m_colours; }

    // Picture rows [top, top + height) and columns [0, width), at ratio image
    // pixels to a picture pixel, as indexes into image, an Indexed8 image of at
    // least that many pixels.
    void draw(QImage &image, qint64 top, int width, int height)
    {
        const int deviceWidth = std::min(image.width(), int(std::ceil(width * m_ratio)));
        const int deviceHeight = std::min(image.height(), int(std::ceil(height * m_ratio)));
        m_pixels = image.bits();
        m_stride = image.bytesPerLine();
        m_bounds = QRect(0, 0, deviceWidth, deviceHeight);
        for (int y = 0; y < deviceHeight; ++y)
            std::memset(rowAt(y), m_background, size_t(deviceWidth));
        for (int r = m_layout.firstRowBelow(top); r < m_layout.rows() && m_layout.rowY(r) < top + height; ++r) {
            const qint64 y0 = m_layout.rowY(r) - top;
            const qint64 y1 = m_layout.rowY(r + 1) - top;
            if (y1 <= y0)
                continue;
            for (int c = 0; c < GridModel::kColumns; ++c) {
                const int x0 = m_layout.columnX(c);
                const int x1 = m_layout.columnX(c + 1);
                if (x1 > x0 && x0 < width)
                    drawCell(r, c, x0, x1, y0, y1);
            }
        }
        m_pixels = nullptr;
    }

private:
    uchar *rowAt(int y) const { return m_pixels + y * m_stride; }

    quint8 indexOf(QRgb colour) const { return quint8(m_colours.indexOf(colour | 0xff000000u)); }

    TextShadeIndexes shadeIndexes(QRgb background, QRgb text) const
    {
        TextShadeIndexes shades;
        for (int step = kTextSteps; step >= 0; --step) {
            const quint8 index = indexOf(textShade(background, text, step));
            shades.indexOfStep[size_t(step)] = index;
            shades.stepOfIndex[index] = quint8(step);
        }
        return shades;
    }

    // Picture pixels to image pixels; a side of a rectangle lands on the nearest.
    int toImage(qint64 picture) const { return int(std::lround(double(picture) * m_ratio)); }

    void fill(int x0, qint64 y0, int x1, qint64 y1, quint8 index)
    {
        const QRect area = QRect(QPoint(toImage(x0), toImage(y0)), QPoint(toImage(x1) - 1, toImage(y1) - 1)) & m_bounds;
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memset(rowAt(y) + area.left(), index, size_t(area.width()));
    }

    void drawCell(int r, int c, int x0, int x1, qint64 y0, qint64 y1)
    {
        const bool selected = m_style.selection && m_style.selection->contains(r, c);
        if (selected)
            fill(x0, y0, x1, y1, m_selection);
        // The grid's lines run along the right and the bottom of every cell.
        fill(x1 - 1, y0, x1, y1, m_line);
        fill(x0, y1 - 1, x1, y1, m_line);

        const QString &text = m_grid.row(r).texts[c];
        if (text.isEmpty())
            return;
        const QRect clip =
            QRect(QPoint(toImage(x0), toImage(y0)), QPoint(toImage(x1 - 1) - 1, toImage(y1 - 1) - 1)) & m_bounds;
        if (clip.isEmpty())
            return;
        const Qt::Alignment align = m_grid.alignment(r, c);
        const int textWidth = shaped(text, false).width;
        const int textHeight = m_metrics->height();
        int x = x0 + kTextMargin;
        if (align & Qt::AlignRight)
            x = x1 - 1 - kTextMargin - textWidth;
        else if (align & Qt::AlignHCenter)
            x = x0 + (x1 - 1 - x0 - textWidth) / 2;
        qint64 y = y0 + (y1 - 1 - y0 - textHeight) / 2;
        if (align & Qt::AlignTop)
            y = y0 + kTextMargin;
        else if (align & Qt::AlignBottom)
            y = y1 - 1 - kTextMargin - textHeight;
        drawText(shaped(text, m_ratio != 1.0), toImage(x), toImage(y + m_metrics->ascent()), clip,
                 selected ? m_selected : m_plain);
    }

    void drawText(const ShapedText &text, int x, int baseline, const QRect &clip, const TextShadeIndexes &shades)
    {
        for (const ShapedText::Placed &glyph : text.glyphs) {
            const GlyphMask &mask = *glyph.mask;
            const QRect place(x + glyph.x + mask.left, baseline + glyph.y + mask.top, mask.coverage.width(),
                              mask.coverage.height());
            const QRect area = place & clip;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const uchar *from = mask.bits + (y - place.top()) * mask.stride + (area.left() - place.left());
                quint8 *to = rowAt(y) + area.left();
                for (int i = 0; i < area.width(); ++i) {
                    const int step = m_stepOfCoverage[from[i]];
                    if (step > shades.stepOfIndex[to[i]])
                        to[i] = shades.indexOfStep[size_t(step)];
                }
            }
        }
    }

    // The text shaped in the grid's font, at ratio 1 or at the painter's ratio.
    const ShapedText &shaped(const QString &text, bool scaled)
    {
        QHash<QString, ShapedText> &cache = scaled ? m_scaledTexts : m_texts;
        if (cache.size() > kShapedTextsKept)
            cache.clear(); // texts that come again are few; a long list of single ones is let go
        auto it = cache.find(text);
        if (it != cache.end())
            return *it;
        ShapedText shape;
        const QRawFont &raw = scaled ? m_rawFont : primaryRawFont();
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        if (!glyphs.contains(0u) && glyphs.size() == text.size()) {
            // Every character in the grid's own font, one glyph each: placed by their advances.
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
            qreal pen = 0;
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                shape.glyphs.push_back({&mask(raw, glyphs[i]), int(std::lround(pen)), 0});
                pen += advances[i].x();
            }
            shape.width = int(std::lround(pen));
        } else {
            // Other fonts fill in what the grid's font lacks: laid out as the font system does.
            QTextLayout layout(text, scaled ? m_font : m_unscaledFont);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const QRawFont runFont = run.rawFont();
                const QList<quint32> indexes = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype i = 0; i < indexes.size(); ++i)
                    shape.glyphs.push_back({&mask(runFont, indexes[i]), int(std::lround(positions[i].x())),
                                            int(std::lround(positions[i].y() - line.ascent()))});
            }
            shape.width = int(std::lround(line.horizontalAdvance()));
        }
        return *cache.insert(text, std::move(shape));
    }

    const QRawFont &primaryRawFont()
    {
        if (!m_primaryRawFont.isValid())
            m_primaryRawFont = QRawFont::fromFont(m_unscaledFont);
        return m_primaryRawFont;
    }

    const GlyphMask &mask(const QRawFont &font, quint32 glyph)
    {
        qsizetype fontIndex = m_glyphFonts.indexOf(font);
        if (fontIndex < 0) {
            fontIndex = m_glyphFonts.size();
            m_glyphFonts.append(font);
        }
        const quint64 key = quint64(fontIndex) << 32 | glyph;
        auto it = m_masks.find(key);
        if (it == m_masks.end()) {
            GlyphMask mask;
            mask.coverage =
                font.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing).convertToFormat(QImage::Format_Alpha8);
            const QRectF bounds = font.boundingRect(glyph);
            mask.left = int(std::floor(bounds.x()));
            mask.top = int(std::floor(bounds.y()));
            mask.bits = mask.coverage.constBits();
            mask.stride = mask.coverage.bytesPerLine();
            it = m_masks.emplace(key, std::move(mask)).first;
        }
        return it->second;
    }

    static constexpr qsizetype kShapedTextsKept = 4096;

    const GridModel &m_grid;
    const GridPictureStyle &m_style;
    const GridLayout &m_layout;
    const qreal m_ratio;
    const QList<QRgb> m_colours;
    std::optional<QFontMetrics> m_metrics; // the grid's font at ratio 1, for placing text
    QFont m_unscaledFont;                  // the grid's font in pixels
    QFont m_font;                          // at the painter's ratio
    QRawFont m_rawFont;                    // at the painter's ratio
    QRawFont m_primaryRawFont;             // at ratio 1, for text widths
    quint8 m_background = 0;
    quint8 m_line = 0;
    quint8 m_selection = 0;
    TextShadeIndexes m_plain;
    TextShadeIndexes m_selected;
    std::array<quint8, 256> m_stepOfCoverage{};
    QHash<QString, ShapedText> m_texts;
    QHash<QString, ShapedText> m_scaledTexts;
    QList<QRawFont> m_glyphFonts;
    std::unordered_map<quint64, GlyphMask> m_masks; // its elements stay in place as it grows
    uchar *m_pixels = nullptr;                      // the image being drawn
    qsizetype m_stride = 0;
    QRect m_bounds;
};

} // namespace

bool GridCellRange::contains(int row, int column) const
{
    return row >= std::min(row1, row2) && row <= std::max(row1, row2) && column >= std::min(column1, column2) &&
           column <= std::max(column1, column2);
}

GridPictureSize gridPictureSize(const GridModel &grid, const GridMeasures &measures)
{
    const GridLayout layout(grid, measures);
    return {layout.width(), layout.height()};
}

QList<QRgb> gridPictureColours(const GridLook &look)
{
    QList<QRgb> colours;
    const auto add = [&colours](QRgb colour) {
        if (!colours.contains(colour))
            colours.append(colour);
    };
    add(look.background.rgb());
    add(look.gridLineColour.rgb());
    add(look.selectionColour.rgb());
    for (int steps = 1; steps <= kTextSteps; ++steps) {
        add(textShade(look.background.rgb(), look.textColour.rgb(), steps));
        add(textShade(look.selectionColour.rgb(), look.highlightTextColour.rgb(), steps));
    }
    return colours;
}

namespace {

QImage indexImage(int width, int height, const QList<QRgb> &colours)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(colours);
    return image;
}

// Picture rows [top, top + height) at the ratio, as an RGB32 image that carries the ratio.
QImage drawnImage(const GridModel &grid, const GridPictureStyle &style, const GridLayout &layout, qint64 top, int width,
                  int height, qreal ratio)
{
    BandPainter painter(grid, style, layout, ratio);
    QImage image = indexImage(int(std::ceil(width * ratio)), int(std::ceil(height * ratio)), painter.colours());
    if (image.isNull())
        return {};
    painter.draw(image, top, width, height);
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    rgb.setDevicePixelRatio(ratio);
    return rgb;
}

} // namespace

QImage renderGridPicture(const GridModel &grid, const GridPictureStyle &style, int firstRow, int rowCount,
                         qreal devicePixelRatio)
{
    const qreal ratio = std::isfinite(devicePixelRatio) ? std::clamp<qreal>(devicePixelRatio, 1.0, 8.0)
                        : devicePixelRatio > 0          ? 8.0
                                                        : 1.0;
    const GridLayout layout(grid, style.measures);
    const int first = std::clamp(firstRow, 0, layout.rows());
    const int end = static_cast<int>(std::clamp<qint64>(qint64(first) + std::max(rowCount, 0), first, layout.rows()));
    const qint64 top = layout.rowY(first);
    // The image's own pixels stay within the limit.
    const int limit = static_cast<int>(std::floor(kGridImageMaxSide / ratio));
    const int height = static_cast<int>(std::min<qint64>(layout.rowY(end) - top, limit));
    const int width = std::min(layout.width(), limit);
    if (width <= 0 || height <= 0)
        return {};
    return drawnImage(grid, style, layout, top, width, height, ratio);
}

QImage renderGridImage(const GridModel &grid, const GridPictureStyle &style, qreal devicePixelRatio)
{
    return renderGridPicture(grid, style, 0, grid.rowCount(), devicePixelRatio);
}

namespace {

QString nothingToDraw()
{
    return QStringLiteral("表格没有可画的内容");
}

QString tooBigForBitmap()
{
    return QStringLiteral("表格太大，位图文件容纳不下");
}

// Why the grid cannot be a bitmap file, in the user's words; empty when it can.
QString pictureProblem(const GridLayout &layout)
{
    if (layout.width() <= 0 || layout.height() <= 0)
        return nothingToDraw();
    if (layout.width() > kGridImageMaxSide || layout.height() > std::numeric_limits<qint32>::max())
        return tooBigForBitmap();
    return {};
}

// The grid drawn and encoded in bands from its bottom to its top (bitmap rows
// are stored bottom-up), on as many threads as the machine has cores, and
// written in order as the bands come. A band is drawn only a few bands ahead
// of the writing, so memory stays small; each thread keeps its band image and
// its buffers of codes from band to band.
class BandWriter {
public:
    BandWriter(const GridModel &grid, const GridPictureStyle &style, const GridLayout &layout, BmpWriter &writer)
        : m_grid(grid), m_style(style), m_layout(layout), m_writer(writer),
          m_bands(int((layout.height() + kBandHeight - 1) / kBandHeight))
    {
    }

    bool write()
    {
        if (!m_writer.begin())
            return false;
        const int threads = std::clamp(QThread::idealThreadCount(), 1, kMostThreads);
        m_slots.resize(size_t(threads * kBandsAheadPerThread));
        std::vector<std::thread> workers;
        try {
            for (int i = 0; i < std::min(threads, m_bands); ++i)
                workers.emplace_back([this] { drawBands(); });
        } catch (const std::system_error &) {
            // The system gives no more threads: the bands are drawn by those it
            // gave, or by this one.
        }
        std::optional<BandDrawer> here;
        if (workers.empty())
            here.emplace(*this);
        bool written = true;
        for (int band = 0; band < m_bands && written; ++band) {
            Slot &slot = slotOf(band);
            if (here)
                here->draw(band, slot);
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return slot.done; });
            lock.unlock();
            written = slot.encoded && m_writer.writeEncodedRows(slot.codes, slot.rows);
            lock.lock();
            slot.done = false;
            m_written = band + 1;
            m_stop = !written;
            m_changed.notify_all();
        }
        for (std::thread &worker : workers)
            worker.join();
        return written && m_writer.finish();
    }

private:
    struct Slot {
        QByteArray codes;
        int rows = 0;
        bool encoded = false;
        bool done = false;
    };

    Slot &slotOf(int band) { return m_slots[size_t(band) % m_slots.size()]; }

    // What one thread keeps from band to band.
    class BandDrawer {
    public:
        explicit BandDrawer(BandWriter &writer)
            : m_writer(writer), m_painter(writer.m_grid, writer.m_style, writer.m_layout),
              m_encoder(writer.m_writer.encoder())
        {
        }

        // Draws and encodes the band (0 is the bottom of the picture) into its
        // slot, which is this thread's alone until it is marked done.
        void draw(int band, Slot &slot)
        {
            const GridLayout &layout = m_writer.m_layout;
            const qint64 bottom = layout.height() - qint64(band) * kBandHeight;
            const qint64 top = std::max<qint64>(0, bottom - kBandHeight);
            const int height = int(bottom - top);
            if (m_image.height() != height)
                m_image = indexImage(layout.width(), height, m_painter.colours());
            m_painter.draw(m_image, top, layout.width(), height);
            slot.codes.resize(0);
            slot.encoded = m_encoder.appendBandBottomUp(m_image, slot.codes);
            slot.rows = height;
            const std::lock_guard lock(m_writer.m_mutex);
            slot.done = true;
            m_writer.m_changed.notify_all();
        }

    private:
        BandWriter &m_writer;
        BandPainter m_painter;
        BmpRowEncoder m_encoder;
        QImage m_image;
    };

    void drawBands()
    {
        BandDrawer drawer(*this);
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock,
                           [&] { return m_stop || m_next >= m_bands || m_next < m_written + int(m_slots.size()); });
            if (m_stop || m_next >= m_bands)
                return;
            const int band = m_next++;
            lock.unlock();
            drawer.draw(band, slotOf(band));
        }
    }

    static constexpr int kMostThreads = 4;
    static constexpr int kBandsAheadPerThread = 2;

    const GridModel &m_grid;
    const GridPictureStyle &m_style;
    const GridLayout &m_layout;
    BmpWriter &m_writer;
    const int m_bands;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_next = 0;    // the next band to draw
    int m_written = 0; // bands written
    bool m_stop = false;
};

} // namespace

QString saveGridPictureBmp(const GridModel &grid, const GridPictureStyle &style, QIODevice &device)
{
    const GridLayout layout(grid, style.measures);
    const QString problem = pictureProblem(layout);
    if (!problem.isEmpty())
        return problem;
    // The grid's few colours are the palette, known before anything is drawn,
    // so that bands can be encoded apart.
    BmpWriter writer(device, layout.width(), layout.height(), BmpEncoding::PaletteRle4);
    if (writer.setPalette(gridPictureColours(style), true) && BandWriter(grid, style, layout, writer).write())
        return {};
    if (writer.failure() == BmpWriter::Failure::Size)
        return tooBigForBitmap();
    return device.errorString().isEmpty() ? QStringLiteral("写入失败") : device.errorString();
}

FileWriteResult saveGridPictureBmp(const GridModel &grid, const GridPictureStyle &style, const QString &path)
{
    const QString drawStep = QStringLiteral("画出图片");
    const QString problem = pictureProblem(GridLayout(grid, style.measures));
    if (!problem.isEmpty())
        return FileWriteResult{drawStep, problem, false};
    // Drawn in bands straight into the new file, which replaces the old one whole.
    QString reason;
    FileWriteResult written = DurableFile::writeWhole(path, [&](QIODevice &device) {
        reason = saveGridPictureBmp(grid, style, device);
        return reason.isEmpty();
    });
    // The file writer names the failed step and the system's reason; a picture
    // that could not be made at all says so itself.
    if (!written.ok() && reason == tooBigForBitmap())
        return FileWriteResult{drawStep, reason, false};
    return written;
}
