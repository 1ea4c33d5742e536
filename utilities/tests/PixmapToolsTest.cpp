/*
 * Checks the picture helpers by reading single pixels back: the grey, tint and disabled looks,
 * drawing one cell of a sheet, finding pictures by name, and a painter that works off screen.
 * Inputs are mostly plain colours, so that each expected pixel can be worked out by hand. The
 * tests of loadPixmap change two process-wide things, the published image source and the current
 * folder, and put both back.
 */
#include "utilities/ImageSource.h"
#include "utilities/OPainter.h"
#include "utilities/PixmapTools.h"

#include "testsupport/TestFolders.h"

#include <QDir>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QPixmap solid(const QColor& colour, QSize size = QSize(4, 4))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

TEST(ApplyGreyTransformation, WeighsTheChannelsWithAFloorOf50)
{
    struct Case {
        QColor in;
        QRgb out;
    };
    // Red 200 alone gives 112, a weight of about 0.56. White stays 255 because the weights add up
    // to one, and (10, 10, 10) would come out as 10 but is lifted to 50.
    const Case cases[] = {
        {QColor(0, 0, 0), qRgb(50, 50, 50)},
        {QColor(255, 255, 255), qRgb(255, 255, 255)},
        {QColor(100, 150, 200), qRgb(127, 127, 127)},
        {QColor(10, 10, 10), qRgb(50, 50, 50)},
        {QColor(200, 0, 0), qRgb(112, 112, 112)},
    };
    for (const Case& c : cases) {
        const QImage grey = NS_Utilities::applyGreyTransformation(solid(c.in));
        EXPECT_EQ(grey.pixel(1, 2), c.out) << c.in.name().toStdString();
    }
    // Alpha must pass through unchanged; only the colour channels are turned to grey.
    EXPECT_EQ(qAlpha(NS_Utilities::applyGreyTransformation(solid(QColor(0, 0, 0, 128))).pixel(0, 0)), 128);
}

TEST(PixelTransforms, ReadEveryPixelFormatAsColours)
{
    // An 8-bit picture whose size in bytes is a multiple of 4 must not be taken for 32-bit pixels.
    QImage indexed(8, 2, QImage::Format_Indexed8);
    // In an indexed picture fill and setPixel take positions in this table, so the picture is
    // white (1) with one black pixel (0) at the top left. Its 16 bytes hold 16 pixels; read as
    // 32-bit data they would be 4.
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    indexed.fill(1);
    indexed.setPixel(0, 0, 0);
    const QImage grey = NS_Utilities::applyGreyTransformation(QPixmap::fromImage(indexed));
    EXPECT_EQ(grey.size(), QSize(8, 2));
    EXPECT_EQ(grey.pixel(0, 0), qRgb(50, 50, 50));
    EXPECT_EQ(grey.pixel(7, 1), qRgb(255, 255, 255));

    const QImage tinted = NS_Utilities::applyFocusHilite(QColor(255, 0, 0), QPixmap::fromImage(indexed));
    EXPECT_EQ(tinted.size(), QSize(8, 2));
    EXPECT_EQ(tinted.pixel(7, 1), QColor::fromHsv(0, 255, 255).rgb());
}

TEST(ApplyFocusHilite, TintsWithTheColourHueAndKeepsEachPixelsValue)
{
    const QColor colour = QColor::fromHsv(120, 100, 255);
    struct Case {
        QColor in;
        QColor out;
    };
    // Hue comes from the colour and value from the pixel, while the saturations combine as s + c *
    // (255 - s) / 255. With c = 100 the third row gives 51 + 100 * 204 / 255 = 131; a grey pixel
    // gets 100 and a full one stays at 255.
    const Case cases[] = {
        {QColor::fromHsv(0, 0, 200), QColor::fromHsv(120, 100, 200)},
        {QColor::fromHsv(300, 255, 90), QColor::fromHsv(120, 255, 90)},
        {QColor::fromHsv(30, 51, 250), QColor::fromHsv(120, 131, 250)},
    };
    for (const Case& c : cases) {
        const QImage tinted = NS_Utilities::applyFocusHilite(colour, solid(c.in));
        EXPECT_EQ(tinted.pixel(2, 2), c.out.rgb()) << c.in.name().toStdString();
    }
}

TEST(ApplyFocusHilite, BlackDrawsAnOuterAndAnInnerFrame)
{
    // Black does not tint but draws two frames, each one pixel wide. In an 8 x 6 picture the outer
    // one runs through (0, 0) and (7, 5), the inner one through (1, 1) and (6, 4), and (3, 3)
    // inside them stays white.
    const QImage framed = NS_Utilities::applyFocusHilite(Qt::black, solid(Qt::white, QSize(8, 6)));
    EXPECT_EQ(framed.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(framed.pixel(7, 5), qRgb(0, 0, 0));
    EXPECT_EQ(framed.pixel(1, 1), qRgb(60, 60, 60));
    EXPECT_EQ(framed.pixel(6, 4), qRgb(60, 60, 60));
    EXPECT_EQ(framed.pixel(3, 3), qRgb(255, 255, 255));
}

TEST(CreateDisabledImage, FadesSaturationAndRaisesBrightness)
{
    QWidget widget;
    widget.resize(6, 4);
    // Without this the palette's Window colour would not be painted over the widget, and the
    // pixels read below would not show it.
    widget.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor::fromHsv(240, 255, 0));
    widget.setPalette(palette);
    QPixmap faded;
    NS_Utilities::createDisabledImage(&widget, &faded);
    ASSERT_EQ(faded.size(), QSize(6, 4));
    // A colour of value 0 is plain black whatever its hue, so the result is a grey without hue
    // (-1), raised from 0 to 165.
    EXPECT_EQ(faded.toImage().pixel(3, 2), QColor::fromHsv(-1, 0, 165).rgb());

    palette.setColor(QPalette::Window, QColor::fromHsv(240, 255, 255));
    widget.setPalette(palette);
    NS_Utilities::createDisabledImage(&widget, &faded);
    // Full blue keeps its hue, its saturation falls from 255 to 39, and its value is already at
    // the top and stays there.
    EXPECT_EQ(faded.toImage().pixel(3, 2), QColor::fromHsv(240, 39, 255).rgb());

    // A null widget or a null target must simply be survived; there is no result to compare.
    NS_Utilities::createDisabledImage(nullptr, &faded);
    NS_Utilities::createDisabledImage(&widget, nullptr);
}

// A 40 x 30 pixmap of 4 x 3 cells, each of its own colour.
QPixmap cellSheet()
{
    // Cells are 10 x 10 pixels and carry their position in their colour: column 2, row 1 is (120,
    // 100, 7), and column 3, row 2 is (180, 200, 7).
    QImage sheet(40, 30, QImage::Format_ARGB32);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    sheet.setPixel(column * 10 + x, row * 10 + y, qRgb(column * 60, row * 100, 7));
    return QPixmap::fromImage(sheet);
}

TEST(DrawPartialPixmap, DrawsOneCellAndNothingOutsideTheGrid)
{
    struct Case {
        QPoint cell;
        QSize grid;
        bool drawn;
    };
    // Columns run from 0 to 3 and rows from 0 to 2, so {0, 3} and {4, 0} lie just outside. A grid
    // with 0 columns or rows has no cell size and must draw nothing.
    const Case cases[] = {
        {{2, 1}, {4, 3}, true},   {{0, 3}, {4, 3}, false}, {{4, 0}, {4, 3}, false},
        {{-1, 0}, {4, 3}, false}, {{0, 0}, {0, 3}, false}, {{0, 0}, {4, 0}, false},
    };
    const QPixmap sheet = cellSheet();
    for (const Case& c : cases) {
        QImage target(12, 12, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        const QPoint at(1, 2);
        NS_Utilities::drawPartialPixmap(painter, c.cell, sheet, c.grid, &at);
        painter.end();
        if (c.drawn) {
            // Drawn at (1, 2), the cell covers x from 1 to 10 and y from 2 to 11. Two opposite
            // corners are checked, then one pixel beyond the right edge and one before the top
            // left.
            EXPECT_EQ(target.pixel(1, 2), qRgb(120, 100, 7));
            EXPECT_EQ(target.pixel(10, 11), qRgb(120, 100, 7));
            EXPECT_EQ(target.pixel(11, 11), 0u);
            EXPECT_EQ(target.pixel(0, 0), 0u);
        } else {
            EXPECT_EQ(target, [] {
                QImage empty(12, 12, QImage::Format_ARGB32);
                empty.fill(Qt::transparent);
                return empty;
            }()) << c.cell.x() << "," << c.cell.y();
        }
    }

    QImage target(10, 10, QImage::Format_ARGB32);
    QPainter painter(&target);
    // A null position means the top left corner of the target.
    NS_Utilities::drawPartialPixmap(painter, {3, 2}, sheet, {4, 3}, nullptr);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), qRgb(180, 200, 7));
    NS_Utilities::drawPartialPixmap(painter, {0, 0}, QPixmap(), {4, 3}, nullptr);
}

class OneImage : public NS_Utilities::ImageSource {
public:
    QImage image(const QString& name) const override
    {
        // The null image for other names is what sends loadPixmap on to the images folder. The
        // picture's size of 31 x 50 differs from the 3 x 5 files, so the size alone tells where a
        // pixmap came from.
        if (name != "calyx_OFF_CLX.png")
            return QImage();
        QImage picture(31, 50, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        return picture;
    }
};

TEST(LoadPixmap, TakesPublishedImagesFirstThenTheImagesFolder)
{
    const QString folder = testsupport::freshFolder("images");
    QDir(folder).mkpath("images");
    QImage onDisk(3, 5, QImage::Format_ARGB32);
    onDisk.fill(Qt::blue);
    ASSERT_TRUE(onDisk.save(folder + "/images/calyx_OFF_CLX.png"));
    ASSERT_TRUE(onDisk.save(folder + "/images/disk_only.png"));
    // The images folder is looked up relative to the current one. Use EXPECT and not ASSERT until
    // it is restored, because an early return would leave later tests in the wrong folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);

    EXPECT_EQ(NS_Utilities::loadPixmap("disk_only.png").size(), QSize(3, 5));
    EXPECT_EQ(NS_Utilities::loadPixmap("calyx_OFF_CLX.png").size(), QSize(3, 5));
    OneImage source;
    NS_Utilities::ImageSource::publish(&source);
    EXPECT_EQ(NS_Utilities::loadPixmap("calyx_OFF_CLX.png").size(), QSize(31, 50));
    EXPECT_EQ(NS_Utilities::loadPixmap("disk_only.png").size(), QSize(3, 5));
    EXPECT_TRUE(NS_Utilities::loadPixmap("calyx_off_clx.png").isNull());
    // The source is a local object, so it has to be withdrawn before it goes out of scope. After
    // that the file on disk is found again.
    NS_Utilities::ImageSource::withdraw(&source);
    EXPECT_EQ(NS_Utilities::loadPixmap("calyx_OFF_CLX.png").size(), QSize(3, 5));

    QDir::setCurrent(previous);
}

class PaintedWidget : public QWidget {
public:
    QFont fontSeen;
    QColor penSeen;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The painter's destructor at the end of this function brings the off-screen picture to
        // the widget. Font and pen are noted before anything sets them, so they show what the
        // painter took over from the widget.
        NS_Utilities::OPainter painter(this);
        fontSeen = painter.font();
        penSeen = painter.pen().color();
        painter.fillRect(0, 0, width() / 2, height(), Qt::green);
    }
};

TEST(OPainter, ShowsWhatWasPaintedOffScreenWhenItEnds)
{
    PaintedWidget widget;
    widget.resize(20, 10);
    // Size 17 and the magenta text colour are unlikely defaults, so finding them in the painter
    // means they came from this widget.
    QFont font("Sans", 17);
    widget.setFont(font);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::magenta);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);

    // grab() renders the widget into a pixmap and runs paintEvent without showing a window. The
    // left half, x from 0 to 9, is painted green.
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixel(2, 5), qRgb(0, 255, 0));
    // The unpainted half keeps the widget's own background.
    EXPECT_EQ(shown.pixel(17, 5), qRgb(255, 255, 255));
    EXPECT_EQ(widget.fontSeen.pointSize(), 17);
    EXPECT_EQ(widget.penSeen, QColor(Qt::magenta));
}

} // namespace
