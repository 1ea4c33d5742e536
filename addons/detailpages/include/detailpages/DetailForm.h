#pragma once
// What the two detail forms share: a header with tab buttons over a stack of pages, each page a
// plain widget holding its page frame with a background picture; the tab that shows a page; and
// the map from bound address to control that a focus request looks up.

#include "interfaces/MemAddress.h"

#include <QSize>

#include <map>
#include <span>
#include <vector>

class COnOffButton;
class QFrame;
class QStackedWidget;
class QWidget;

struct DetailPageLayout {
    const char* page;  // object name of the page widget
    const char* frame; // object name of its page frame
    QSize size;
    const char* image;
    bool panel = false; // a raised styled panel instead of no frame
};

struct DetailFormWidgets {
    QStackedWidget* pages = nullptr;
    QFrame* header = nullptr;
    std::vector<COnOffButton*> tabs;
};

// Lays the form out: "MainFrame" over the whole form, "TabPages" below the 40-pixel
// "HeaderFrame", whose tab buttons "Tab0" ... sit at the given x with the picture `tabImage`
// ("%1" is the button's number). Tab0 is on.
DetailFormWidgets buildDetailForm(QWidget* form, const QSize& size, std::span<const DetailPageLayout> pages,
                                  std::span<const int> tabX, const char* tabImage, const char* headerImage);

// Button n on and every other off; page n shown when there is one, else the shown page stays.
void selectTab(const DetailFormWidgets& form, int n);

// The bound controls below `root` by key, in object-tree order, the first of a key kept. The
// sliders are left out: of a slider and dial pair a focus request reaches the dial.
std::map<int, QWidget*> boundControls(QWidget* root, int (*key)(const MAPI_AddressEntry& address));
