/*
 * Chooses what to paint from a picture's file name. draw() goes through one chain of exact names,
 * patterns and prefixes, and the first match calls the drawing function with the texts and colours
 * for that picture. The tables above it hold what varies between detail pages and tab buttons. The
 * result tells whether the name was known; for an unknown one the image is left untouched.
 */
#include "Pictures.h"

#include "Controls.h"
#include "Icons.h"
#include "Look.h"
#include "Panels.h"

#include <QRegularExpression>

namespace Pictures {

namespace {

const QString kModel = QStringLiteral("VELA ZN");

// The Common Detail pages: title and the grid cells that the window's page table fills.
QString commonCells(const QString& page)
{
    // Sixteen dials with an empty cell after each make 32 cells, or four rows of eight. The texts
    // put in front of it are exactly 8 letters long so that these dials start on a new row; a
    // shorter or longer one would shift the whole grid.
    const QString effectParameters = QString(QStringLiteral("d.")).repeated(16);
    if (page == u"Arpeggiator")
        return QStringLiteral("l.bdddb") + QString(13, u'd');
    if (page == u"Reverb")
        return QStringLiteral("p.d.d...") + effectParameters;
    if (page == u"Chorus")
        return QStringLiteral("p.d.d.d.") + effectParameters;
    if (page == u"MEQ")
        return QStringLiteral("ddddddd.ddd.ddd.dddd");
    if (page == u"MasterEffect")
        return QStringLiteral("p.b.....") + effectParameters;
    if (page == u"InsertionSw")
        return QString(16, u'b') + QStringLiteral(".bb");
    if (page == u"ControlNumber")
        return QStringLiteral("dddddd");
    if (page == u"Name")
        return QStringLiteral("l");
    // An empty layout means that there is no such page, and draw() relies on it to refuse the
    // name.
    return QString();
}

QString commonTitle(const QString& page)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("Arpeggiator"), QStringLiteral("ARPEGGIATOR")},
        {QStringLiteral("Reverb"), QStringLiteral("REVERB")},
        {QStringLiteral("Chorus"), QStringLiteral("CHORUS")},
        {QStringLiteral("MEQ"), QStringLiteral("MASTER EQ")},
        {QStringLiteral("MasterEffect"), QStringLiteral("MASTER EFFECT")},
        {QStringLiteral("InsertionSw"), QStringLiteral("INSERTION SWITCH")},
        {QStringLiteral("ControlNumber"), QStringLiteral("CONTROL NUMBER")},
        {QStringLiteral("Name"), QStringLiteral("MULTI NAME")},
    };
    // A page missing here would get an empty title without any error, so a page added to
    // commonCells needs an entry here as well.
    return titles.value(page);
}

struct PartPage {
    const char* name;
    const char* title;
    const char* cells;
};

// The first field is compared with the part of the file name after "calyx_PartDetail", case
// included; the other two go to detailPage as title and cell letters.
const PartPage kPartPages[] = {
    {"General", "GENERAL", "nl.dddbd"},
    {"NoteVelo", "NOTE / VELOCITY", "dddddd"},
    {"Pitch", "PITCH", "ddddbdd"},
    {"AEG", "AMPLITUDE EG", "dddd"},
    {"FEG", "FILTER / FILTER EG", "ddd.dddd"},
    {"PartEQ", "PART EQ", "ddddddd"},
    {"RcvSw", "RECEIVE SWITCHES", "bbbbbbbbbbbbbbbbb"},
};

// Tab texts of the Common Detail tabs 0 to 7 and the Part Detail tabs 0 to 6.
const char* const kCommonTabs[] = {"ARP", "REVERB", "CHORUS", "M.EQ", "M.EFF", "INS SW", "CTRL NO", "NAME"};
// The lengths of both tab tables, 8 and 7, are written out again in draw(), so a new tab has to be
// added in both places.
const char* const kPartTabs[] = {"GENERAL", "NOTE/VEL", "PITCH", "AMP EG", "FLT EG", "PART EQ", "RCV SW"};

} // namespace

bool draw(QImage& image, const QString& name)
{
    static const QRegularExpression tab(QStringLiteral("^calyx_(Com|Prt)-(\\d)-TabBtn\\.png$"));
    // This pattern also fits "calyx_CommonDetailTab.png", with "Tab" as the page. The exact test
    // for that name therefore stands earlier in the chain, and the same holds for the part
    // window's head and the pattern below.
    static const QRegularExpression commonPage(QStringLiteral("^calyx_CommonDetail(\\w+?)(-[Vv]ela)?\\.png$"));
    static const QRegularExpression partPage(QStringLiteral("^calyx_PartDetail(\\w+)\\.png$"));
    static const QRegularExpression toolbar(QStringLiteral("^calyx_Toolbar(\\w+)\\.png$"));

    if (name == u"calyx_knob1states.png" || name == u"calyx_knob2states.png") {
        Controls::knobStrip(image);
    } else if (name == u"calyx_SliderKnob.png") {
        Controls::faderCap(image, QColor(240, 244, 248));
    } else if (name == u"calyx_MasterSliderKnob.png") {
        Controls::faderCap(image, Look::kOrange);
    } else if (name == u"calyx_Detail.png") {
        Controls::switchStrip(image, QStringLiteral("DETAIL"), QStringLiteral("DETAIL"), Look::kCyan);
    } else if (name == u"calyx_MuteBtn.png") {
        Controls::switchStrip(image, QStringLiteral("MUTE"), QStringLiteral("MUTE"), QColor(255, 120, 30));
    } else if (name == u"calyx_SoloBtn.png") {
        Controls::switchStrip(image, QStringLiteral("SOLO"), QStringLiteral("SOLO"), QColor(220, 240, 60));
    } else if (name == u"calyx_INS_EF.png") {
        Controls::switchStrip(image, QStringLiteral("INS EF"), QStringLiteral("INS EF"), QColor(60, 225, 120));
    } else if (name == u"calyx_OFF_CLX.png") {
        Controls::switchStrip(image, QStringLiteral("OFF"), QStringLiteral("ON"), QColor(60, 225, 120));
    } else if (auto m = tab.match(name); m.hasMatch()) {
        const int n = m.captured(2).toInt();
        const bool common = m.captured(1) == u"Com";
        // The pattern admits any single digit, so this check keeps the index inside the table:
        // "calyx_Com-7-TabBtn.png" gives "NAME", while Prt-7 is refused.
        if (n >= (common ? 8 : 7))
            return false;
        Controls::tabStrip(image, QString::fromLatin1(common ? kCommonTabs[n] : kPartTabs[n]));
    } else if (name == u"calyx_MainMixerView.png") {
        Panels::mixerView(image, QStringLiteral("ZN"));
    } else if (name == u"calyx_MainMixerView-vela-zn.png") {
        Panels::mixerView(image, kModel);
    } else if (name == u"calyx_ChannelStrip.png") {
        Panels::channelStrip(image);
    } else if (name == u"calyx_ChannelHeaders.png") {
        Panels::channelHeaders(image);
    } else if (name == u"calyx_MasterStrip.png") {
        Panels::masterStrip(image);
    } else if (name == u"calyx_CommonDetailTab.png" || name == u"calyx_CommonDetailTab-Vela.png") {
        // The test is case-sensitive and has to match the spelling in the names above: "Vela"
        // here, "vela" for the part window.
        Panels::detailHeader(image, QStringLiteral("COMMON DETAIL"), name.contains(u"Vela") ? kModel : QStringLiteral("ZN"), 136, false);
    } else if (name == u"calyx_PartDetailTab.png" || name == u"calyx_PartDetailTab-vela-zn.png") {
        Panels::detailHeader(image, QStringLiteral("PART DETAIL"), name.contains(u"vela") ? kModel : QStringLiteral("ZN"), 197, true);
    } else if (auto m = commonPage.match(name); m.hasMatch()) {
        const QString page = m.captured(1);
        // Checked before painting, so that a refused page does not leave a half-drawn background.
        if (commonCells(page).isEmpty())
            return false;
        // The second capture is the "-Vela" or "-vela" ending. Without it there is no mark, and
        // detailPage leaves the upper right corner empty.
        Panels::detailPage(image, commonTitle(page), commonCells(page), m.captured(2).isEmpty() ? QString() : kModel);
    } else if (auto m = partPage.match(name); m.hasMatch()) {
        for (const PartPage& page : kPartPages)
            if (m.captured(1) == QLatin1String(page.name)) {
                Panels::detailPage(image, QString::fromLatin1(page.title), QString::fromLatin1(page.cells), QString());
                return true;
            }
        // The pattern takes any word after "PartDetail", so a page that is not in the table ends
        // here and does not try the later branches.
        return false;
    } else if (name == u"calyx_CALYXZNICON32.png" || name == u"calyx_CALYXZNICON16.png"
               || name.startsWith(u"calyx_C-V_ZN_ENE_apri")) {
        // The sizes share one call, because productIcon scales itself to the image's width.
        Icons::productIcon(image, true, Look::kCyan);
    } else if (name.startsWith(u"calyx_CALYXZN_TMB_ICON") || name.startsWith(u"calyx_C-V_ZN_TMB_apri")) {
        Icons::productIcon(image, false, Look::kOrange);
    } else if (auto m = toolbar.match(name); m.hasMatch()) {
        // Passes the answer on, since the pattern also fits toolbar names that toolbarIcon does
        // not know.
        return Icons::toolbarIcon(image, m.captured(1));
    } else if (name == u"calyx_AboutLogoCalyx.png") {
        Icons::aboutLogo(image, QStringLiteral("CALYX"), QStringLiteral("synthesizers"), Look::kOrange);
    } else if (name == u"calyx_AboutLogoVelaZN.png") {
        Icons::aboutLogo(image, kModel, QStringLiteral("sound module"), Look::kCyan);
    } else if (name == u"calyx_AboutLogoEnsembleEditor.png") {
        Icons::aboutLogo(image, QStringLiteral("ENE"), QStringLiteral("multi editor"), QColor(60, 225, 120));
    } else if (name == u"image_on.png" || name == u"image_off.png") {
        // Only two names reach this line, so anything but the "on" picture is the unlit one.
        Icons::hostImage(image, name == u"image_on.png");
    } else {
        return false;
    }
    return true;
}

} // namespace Pictures
