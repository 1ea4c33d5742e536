// Every control drawn once into an image, with and without a picture, so a drawing fault shows as
// a blank image; and the focus and disabled looks checked on the colours they must bring.

#include "widgets/CDial.h"
#include "widgets/CFader.h"
#include "widgets/CHotspotLabel.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPixmapSwitcher.h"
#include "widgets/CPopup.h"
#include "widgets/CPullDownMenu.h"
#include "widgets/CTextSlider.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// Draws the widget into an image of its own size. DrawChildren alone leaves out the window
// background, so pixels the control does not touch keep the transparent fill.
QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, which would give distinctColours stray colours to
    // count.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Transparent counts as a colour too, so an untouched image gives 1 and a single drawn colour on
// it gives 2.
int distinctColours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// A strip of `count` sub-images, each a blue ring of its own brightness on transparent ground.
QPixmap strip(QSize size, int count)
{
    QPixmap pixmap(size.width(), size.height() * count);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int i = 0; i < count; ++i) {
        // The blue level runs from 100 to 255: five images get 100, 138, 177, 216 and 255. The
        // lower bound of 1 keeps a count of 1 from dividing by zero.
        painter.setPen(QPen(QColor(0, 0, 100 + 155 * i / std::max(1, count - 1)), 3));
        painter.drawEllipse(QRect(QPoint(2, size.height() * i + 2), size - QSize(4, 4)));
    }
    return pixmap;
}

// True as soon as one pixel is nearly opaque, strongly coloured and less than 15 degrees of hue
// from the given colour.
bool hasColourNear(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A grey has hue -1, only one away from red's 0, so the saturation limit is what keeps
            // greys from passing as red.
            if (c.alpha() > 200 && std::abs(c.hue() - colour.hue()) < 15 && c.saturation() > 100)
                return true;
        }
    return false;
}

bool allGrey(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Fully transparent pixels are skipped, and a saturation up to 30 still counts as
            // grey.
            if (c.alpha() > 0 && c.saturation() > 30)
                return false;
        }
    return true;
}

struct Control {
    // Also the key by which DisabledControlsAreGrey picks its rows, so a row renamed here must be
    // renamed there too.
    const char* what;
    // A maker and not a widget, because kControls is built before main runs and a QWidget needs a
    // QApplication first. Each call gives a fresh widget that the caller owns.
    std::function<std::unique_ptr<QWidget>()> make;
};

const Control kControls[] = {
    {"dial", [] { auto d = std::make_unique<CDial>(); d->resize(27, 27); d->setValue(90); return d; }},
    {"dial picture", [] { auto d = std::make_unique<CDial>(); d->resize(27, 27); d->setCombinedImage(strip({27, 27}, 29), 29); return d; }},
    {"fader", [] { auto f = std::make_unique<CFader>(); f->resize(20, 132); return f; }},
    {"fader thumb", [] { auto f = std::make_unique<CFader>(); f->resize(20, 132); f->setThumbImage(strip({14, 20}, 1)); return f; }},
    {"text slider", [] {
         auto s = std::make_unique<CTextSlider>();
         s->resize(56, 11);
         s->setValue(40);
         // Cyan text gives the enabled slider a strong colour, so the grey check after disabling
         // has something to catch.
         QPalette colours = s->palette();
         colours.setColor(QPalette::WindowText, QColor(0, 255, 255));
         s->setPalette(colours);
         return s;
     }},
    {"button", [] { auto b = std::make_unique<COnOffButton>(); b->resize(31, 10); b->setOn(true); return b; }},
    {"button picture", [] { auto b = std::make_unique<COnOffButton>(); b->resize(31, 10); b->setCombinedImage(strip({31, 10}, 5), 5); return b; }},
    {"popup", [] {
         auto p = std::make_unique<CPopup>();
         p->resize(71, 11);
         p->setLabels("Hall1;Room;");
         p->setButtonTextColor(QColor(0, 255, 255));
         // Greying is a setting of the popup, and the disabled test relies on it for this row with
         // its cyan text.
         p->setGreyOnDisable(true);
         return p;
     }},
    {"pull-down menu", [] {
         auto m = std::make_unique<CPullDownMenu>();
         m->resize(80, 20);
         m->setMenuItemList("One;Two;");
         return m;
     }},
    {"pixmap switcher", [] { auto s = std::make_unique<CPixmapSwitcher>(); s->resize(43, 70); return s; }},
    {"pixmap switcher picture", [] {
         auto s = std::make_unique<CPixmapSwitcher>();
         s->resize(43, 70);
         s->setCombinedImage(strip({43, 70}, 3), 3);
         s->setCurrentImage(1);
         return s;
     }},
    {"hot-spot label", [] {
         auto l = std::make_unique<CHotspotLabel>();
         l->resize(72, 11);
         l->setText("Grand Piano");
         return l;
     }},
};

} // namespace

TEST(Rendering, EveryControlDrawsSomething)
{
    for (const Control& control : kControls) {
        auto widget = control.make();
        EXPECT_GT(distinctColours(render(*widget)), 1) << control.what;
    }
}

TEST(Rendering, PlainSwitchLightsWhenOn)
{
    COnOffButton button;
    button.resize(31, 10);
    // No picture is set, so the two images can differ only in what the button draws by itself.
    const QImage off = render(button);
    button.setOn(true);
    EXPECT_NE(render(button), off);
}

TEST(Rendering, DisabledControlsAreGrey)
{
    for (const char* what : {"dial", "dial picture", "button", "button picture", "fader thumb", "text slider", "popup"}) {
        for (const Control& control : kControls) {
            // std::string compares the text; two plain char pointers would compare addresses.
            if (std::string(control.what) != what)
                continue;
            auto widget = control.make();
            widget->setEnabled(false);
            EXPECT_TRUE(allGrey(render(*widget))) << what;
        }
    }
}

TEST(Rendering, FocusedControlsShowTheirFocusColour)
{
    const QColor red(255, 0, 0);
    QWidget window;
    window.resize(200, 200);
    // Takes the focus away from each control in turn, so that its unfocused look is drawn first.
    auto* elsewhere = new QWidget(&window);
    elsewhere->setGeometry(0, 100, 10, 10);
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    auto* dial = new CDial(&window);
    dial->resize(27, 27);
    dial->setFocusColor(red);
    dial->setValue(100);
    auto* pictured = new CDial(&window);
    pictured->setGeometry(40, 0, 27, 27);
    // The rings are blue, so red in this drawing can come only from the focus colour.
    pictured->setCombinedImage(strip({27, 27}, 29), 29);
    pictured->setFocusColor(red);
    auto* button = new COnOffButton(&window);
    button->setGeometry(80, 0, 31, 10);
    button->setCombinedImage(strip({31, 10}, 2), 2);
    button->setFocusColor(red);
    auto* label = new CHotspotLabel(&window);
    label->setGeometry(120, 0, 72, 11);
    label->setText("Grand Piano");
    label->setFocusPolicy(Qt::StrongFocus);
    label->setFocusColor(red);
    label->setInverseColorOnFocus(true);
    window.show();
    // Qt gives a widget the focus only in the active window, so the window is shown and activated
    // before the setFocus calls.
    QApplication::setActiveWindow(&window);

    for (QWidget* control : std::initializer_list<QWidget*>{dial, pictured, button, label}) {
        elsewhere->setFocus();
        // An ASSERT, because the colour checks would say nothing if the focus had not moved.
        ASSERT_FALSE(control->hasFocus());
        EXPECT_FALSE(hasColourNear(render(*control), red)) << control->metaObject()->className();
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        EXPECT_TRUE(hasColourNear(render(*control), red)) << control->metaObject()->className();
    }
}

TEST(Rendering, PopupListTakesThePopupsColours)
{
    QWidget window;
    QPalette colours = window.palette();
    // The window's palette is set before the popup is made; the list must show this black as its
    // ground.
    colours.setColor(QPalette::Window, Qt::black);
    window.setPalette(colours);
    auto* popup = new CPopup(&window);
    popup->setGeometry(0, 0, 71, 11);
    popup->setLabels("Hall1;Hall2;Room;");
    popup->setButtonTextColor(QColor(0, 255, 255));
    window.show();
    popup->openList();
    QWidget* list = popup->openedList();
    ASSERT_NE(list, nullptr);
    const QImage image = render(*list);
    // Ground and text alone would make two, so at least one more colour must be drawn.
    EXPECT_GT(distinctColours(image), 2);
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(Qt::black));
    EXPECT_TRUE(hasColourNear(image, QColor(0, 255, 255)));
    list->close();
}
