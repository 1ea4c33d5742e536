/*
 * Builds the fixed-size shell of a detail window: a main frame with a header strip of tab buttons
 * on top and a stack of pages below it. buildDetailForm hands back plain pointers to the pieces,
 * while Qt's parent chain owns them. selectTab takes those pointers to keep the lit tab and the
 * visible page in step. boundControls walks a finished widget tree and indexes its address-bound
 * controls by a key the caller computes.
 */
#include "detailpages/DetailForm.h"

#include "addons/BackgroundPicture.h"
#include "memapi/TMemProxy.h"
#include "utilities/PixmapTools.h"
#include "widgets/COnOffButton.h"
#include "widgets/CTextSlider.h"

#include <QFrame>
#include <QStackedWidget>

namespace {

constexpr int kHeaderHeight = 40;

} // namespace

DetailFormWidgets buildDetailForm(QWidget* form, const QSize& size, std::span<const DetailPageLayout> pages,
                                  std::span<const int> tabX, const char* tabImage, const char* headerImage)
{
    DetailFormWidgets made;
    form->setMaximumSize(size);
    form->resize(size);
    auto* main = new QFrame(form);
    main->setObjectName(QStringLiteral("MainFrame"));
    main->setFrameShape(QFrame::NoFrame);
    main->setGeometry(QRect(QPoint(0, 0), size));

    made.pages = new QStackedWidget(main);
    made.pages->setObjectName(QStringLiteral("TabPages"));
    made.pages->setFrameShape(QFrame::NoFrame);
    // The stack fills what the header leaves: a form 400 high gets pages 360 high, starting at y
    // 40.
    made.pages->setGeometry(0, kHeaderHeight, size.width(), size.height() - kHeaderHeight);
    for (const DetailPageLayout& layout : pages) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(layout.page));
        // The frame must stay the page's first child, because buildPages takes children().first()
        // as the surface to fill.
        auto* frame = new QFrame(page);
        frame->setObjectName(QString::fromLatin1(layout.frame));
        if (layout.panel)
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        else
            frame->setFrameShape(QFrame::NoFrame);
        frame->setGeometry(QRect(QPoint(0, 0), layout.size));
        setBackgroundPicture(frame, QString::fromLatin1(layout.image));
        made.pages->addWidget(page);
    }

    made.header = new QFrame(main);
    made.header->setObjectName(QStringLiteral("HeaderFrame"));
    made.header->setFrameShape(QFrame::NoFrame);
    made.header->setGeometry(0, 0, size.width(), kHeaderHeight);
    setBackgroundPicture(made.header, QString::fromLatin1(headerImage));
    for (std::size_t n = 0; n < tabX.size(); ++n) {
        auto* tab = new COnOffButton(made.header, QStringLiteral("Tab%1").arg(n));
        tab->setGeometry(tabX[n], 3, 56, 17);
        tab->setFocusPolicy(Qt::ClickFocus);
        // The image name is a pattern that takes the tab number, so each tab loads its own
        // picture.
        tab->setCombinedImage(NS_Utilities::loadPixmap(QString::fromLatin1(tabImage).arg(n)), 3);
        tab->setOn(n == 0);
        tab->setText(QString());
        made.tabs.push_back(tab);
    }
    return made;
}

void selectTab(const DetailFormWidgets& form, int n)
{
    // An n outside the tabs, such as -1, turns them all off and leaves the current page showing.
    for (std::size_t i = 0; i < form.tabs.size(); ++i)
        form.tabs[i]->setOn(static_cast<int>(i) == n);
    if (n >= 0 && n < form.pages->count())
        form.pages->setCurrentIndex(n);
}

std::map<int, QWidget*> boundControls(QWidget* root, int (*key)(const MAPI_AddressEntry& address))
{
    std::map<int, QWidget*> controls;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        auto* proxy = dynamic_cast<TMemProxy*>(widget);
        // A slider shares its dial's address, so sliders are left out and the dial gets the key.
        // On equal keys emplace keeps the first widget found.
        if (proxy && !qobject_cast<CTextSlider*>(widget))
            controls.emplace(key(proxy->currentAddress()), widget);
    }
    return controls;
}
