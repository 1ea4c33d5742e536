/*
 * Checks when CHotspotLabel emits hotspotClicked and which part of its strip CPixmapSwitcher
 * shows. A label case sends a key, a double click, or a press and a release at separate points,
 * and counts the signals. The switcher test paints a strip whose red level tells the sub-images
 * apart, then reads that level back from the shown pixmap.
 */
#include "ControlInput.h"

#include "widgets/CHotspotLabel.h"
#include "widgets/CPixmapSwitcher.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace widgetstest;

TEST(CHotspotLabel, ClicksInsideTheHotSpotEmitAndOthersDoNot)
{
    struct Case {
        const char* what;
        QRect hotSpot;
        QPoint pressAt;
        QPoint releaseAt;
        int key;
        int clicks;
        bool doubleClick = false;
    };
    // The hot spot starts at x 10 and is 20 wide, so 29 is its last column and a press at 30 is
    // the first miss on the right.
    const Case cases[] = {
        {"inside", {10, 0, 20, 11}, {15, 5}, {15, 5}, 0, 1},
        {"left of it", {10, 0, 20, 11}, {5, 5}, {5, 5}, 0, 0},
        {"right of it", {10, 0, 20, 11}, {30, 5}, {30, 5}, 0, 0},
        {"pressed inside, released outside", {10, 0, 20, 11}, {15, 5}, {40, 5}, 0, 0},
        {"pressed outside, released inside", {10, 0, 20, 11}, {40, 5}, {15, 5}, 0, 0},
        {"a hot spot larger than the label", {0, 0, 72, 13}, {70, 10}, {70, 10}, 0, 1},
        {"no hot spot: the whole label", {}, {50, 5}, {50, 5}, 0, 1},
        {"Return on the focused label", {10, 0, 20, 11}, {}, {}, Qt::Key_Return, 1},
        {"Space", {10, 0, 20, 11}, {}, {}, Qt::Key_Space, 1},
        {"another key", {10, 0, 20, 11}, {}, {}, Qt::Key_A, 0},
        {"a double click inside counts once", {10, 0, 20, 11}, {15, 5}, {15, 5}, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHotspotLabel label(nullptr, "label");
        label.resize(72, 11);
        label.setHotSpot(c.hotSpot);
        QSignalSpy clicks(&label, &CHotspotLabel::hotspotClicked);
        // A key of 0 means mouse input; rows with a key leave both points unset because they are
        // not used.
        if (c.key) {
            key(&label, c.key);
        } else if (c.doubleClick) {
            doubleClick(&label, c.pressAt);
        } else {
            press(&label, c.pressAt);
            release(&label, c.releaseAt);
        }
        EXPECT_EQ(clicks.count(), c.clicks);
    }
}

TEST(CPixmapSwitcher, ShowsTheChosenSubImageClampedToTheStrip)
{
    QPixmap strip(4, 6);
    QImage image(4, 6, QImage::Format_RGB32);
    // Integer division gives each sub-image two rows: row / 2 is 0, 1 or 2, so the reds are 0, 100
    // and 200.
    for (int row = 0; row < 6; ++row)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, row, qRgb(row / 2 * 100, 0, 0));
    strip = QPixmap::fromImage(image);
    CPixmapSwitcher switcher(nullptr, "switcher");
    switcher.setProperty("nSubImages", 3);
    switcher.setCombinedImage(strip);
    // Index 7 ends at the last sub-image, red 200, and -1 at the first, red 0.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 200}, {1, 100}, {7, 200}, {-1, 0}};
    for (const auto& [index, red] : cases) {
        switcher.setCurrentImage(index);
        const QImage shown = switcher.pixmap().toImage();
        EXPECT_EQ(shown.size(), QSize(4, 2)) << index;
        EXPECT_EQ(qRed(shown.pixel(0, 0)), red) << index;
    }
}
