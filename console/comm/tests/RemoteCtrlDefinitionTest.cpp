/*
 * Loads surface definition files from folders written for each test and checks what CRemoteCtrlMng
 * makes of them. A test takes the standard file, replaces or removes sections of it, writes the
 * folder, and calls load(), which starts the manager while a scripted prompt collects the warning
 * boxes. The result is then compared with the manager's definition() and with the expected boxes
 * in their order. The later tests put several files, or none, in the folder to see which one is
 * chosen.
 */
#include "RemoteCtrlFixture.h"
#include "utilities/ScriptedPrompt.h"

#include "testsupport/TestFolders.h"

#include <gtest/gtest.h>

using namespace remotetest;
using namespace remotectrl;

namespace {

// What one start gave: its return value and the boxes it showed. `boxes` and `texts` run in step,
// so entry i of both belongs to the same box, in the order shown.
struct Loaded {
    bool ok = false;
    QStringList boxes;  // caption, one per box; the text is "ERROR" unless noted
    QStringList texts;
};

Loaded load(CRemoteCtrlMng& m, FakeMulti& owner, const QString& folder)
{
    Loaded l;
    // The prompt has to exist before start(), since it records the boxes shown while the files are
    // read.
    NS_Utilities::ScriptedPrompt prompt;
    l.ok = m.start(&owner, 1, folder);
    // Each box is checked here for the warning icon and a single OK button, so the tests need to
    // compare captions and texts alone.
    for (const auto& shown : prompt.shown()) {
        EXPECT_EQ(shown.message.icon, NS_Utilities::PromptIcon::Warning);
        EXPECT_EQ(shown.message.buttons, QList<NS_Utilities::PromptButton>{NS_Utilities::PromptButton::Ok});
        l.boxes << shown.message.caption;
        l.texts << shown.message.text;
    }
    return l;
}

Loaded loadFile(CRemoteCtrlMng& m, const TprFile& tpr, const QString& name)
{
    // Static because callers go on using `m` after this function returns, and the owner passed to
    // start() has to exist for that long. It is shared by every test that loads through here.
    static FakeMulti owner;
    // The parts list is written next to the definition file, because the definition's
    // paramSelectList is filled from it.
    const QString folder = writeFolder(name, {{"k9v.tpr", tpr.text()}, {"parts.ini", standardPartsIni().toLatin1()}});
    return load(m, owner, folder);
}

} // namespace

TEST(RemoteCtrlDefinition, TheStandardFileLoadsEverySection)
{
    CRemoteCtrlMng m;
    const Loaded l = loadFile(m, TprFile::standard(), "standard");
    ASSERT_TRUE(l.ok) << l.boxes.join(" | ").toStdString();
    EXPECT_TRUE(l.boxes.isEmpty());
    const RemoteCtrlDefinition& d = m.definition();
    ASSERT_EQ(d.keyList.size(), 61u);
    EXPECT_EQ(d.keyList[60].keyId, 0x4C);
    ASSERT_EQ(d.faderList.size(), 9u);
    // The last fader has index 8 and sends pitch bend on that channel: E0h + 8 = E8h.
    EXPECT_EQ(d.faderList[8].status, 0xE8);
    EXPECT_EQ(d.bankGroup, 2);
    EXPECT_EQ(d.lcdAddrList[1].lowerAddr, 0x3F);
    EXPECT_EQ(d.masterFaderAddr, addr("300010"));
    ASSERT_EQ(d.windowList.size(), 3u);
    ASSERT_TRUE(d.windowList[0].pDispModeForm);
    EXPECT_EQ(d.windowList[0].pDispModeForm->sendMsg1.size(), 1u);
    ASSERT_EQ(d.windowList[0].pDispModeForm->sendMsg2.size(), 1u);
    // The text keeps the line as written, with its leading length, while `bytes` holds just the
    // three message bytes.
    EXPECT_EQ(d.windowList[0].pDispModeForm->sendMsg2[0].text, "3,902E00");
    EXPECT_EQ(d.windowList[0].pDispModeForm->sendMsg2[0].bytes, QByteArray::fromHex("902E00"));
    // Constants from the first occurrences of the rows, variables from the second.
    EXPECT_EQ(d.windowList[0].pDispModeForm->valueMode.constants[1].text, "BANK 2");
    EXPECT_EQ(d.windowList[0].pDispModeForm->valueMode.variables[1].address, addr("370030"));
    EXPECT_EQ(d.windowList[0].pDispModeForm->nameMode.variables[0].text, "Pan 1");
    ASSERT_TRUE(d.windowList[1].pParamForm);
    EXPECT_EQ(d.windowList[1].pParamForm->constantText, "PART EDIT");
    // A top section that is a window has no children and its own window index.
    ASSERT_EQ(d.topTreeList.size(), 3u);
    EXPECT_TRUE(d.topTreeList[0].children->empty());
    // The first top entry is itself a window, the third in the window list. Entries that are
    // groups carry their windows as children.
    EXPECT_EQ(d.topTreeList[0].windowIndex, 2);
    EXPECT_EQ(d.topTreeList[0].channel, 8);
    // The two children shift the display in opposite directions, so the sign of the number must
    // survive the reading.
    EXPECT_EQ((*d.topTreeList[2].children)[0].dispShiftNum, 1);
    EXPECT_EQ((*d.topTreeList[2].children)[1].dispShiftNum, -1);
    EXPECT_EQ(d.displayTime, 1000);
    // A route is a row of indices closed by kRouteEnd. With three levels, the end mark stands at
    // index 3.
    EXPECT_EQ(d.keyOnJumpList[0].route[2], 0);
    EXPECT_EQ(d.keyOnJumpList[0].route[3], kRouteEnd);
    EXPECT_EQ(d.invalidChar, '*');
    EXPECT_EQ(d.bitMaskList[0].mask, 1u);
    ASSERT_TRUE(d.dispStyleList[0]);
    EXPECT_EQ(d.dispStyleList[0]->styles[1].text, "ON");
    // The initial route 1-0-0 and its length.
    EXPECT_EQ(m.currentRoute()[0], 1);
    EXPECT_EQ(m.currentRoute()[2], 0);
    EXPECT_EQ(m.currentRoute()[3], kRouteEnd);
    // The length counts the levels without the end mark, so 1-0-0 gives 3.
    EXPECT_EQ(m.GetCurrentRouteLength(), 3);
    // parts.ini: rows "1" and "2" of type 1, three announced but two given in type 2.
    EXPECT_EQ(d.paramSelectList[0].size(), 2u);
    EXPECT_EQ(d.paramSelectList[0][1].shortName, "Org");
    EXPECT_EQ(d.paramSelectList[1].size(), 2u);
    // A type without rows in parts.ini gets an empty list and causes no box.
    EXPECT_TRUE(d.paramSelectList[2].empty());
}

TEST(RemoteCtrlDefinition, BrokenSectionsGiveTheirMessagesAndTheReaderNumber)
{
    // One section of the standard file, its broken replacement and the boxes that must follow. A
    // caption of the form "CRemoteCtrlMng::MakeList - n" names the reader that failed.
    struct Case {
        const char* section;
        const char* body;  // null: the section is removed
        QStringList boxes;
    };
    // Messages run from the inside out: first the cause, then each tree that could not be built
    // around it, then the number of the reader. With WindowList broken, readers 8 and 9 both fail,
    // because the tree reader still runs and finds its windows unregistered.
    const std::vector<Case> cases = {
        {"KeyIDList", "Size=60\n",
         {"Number of KEY ID is not right.\nYou must register 61 ID by all means.", "CRemoteCtrlMng::MakeList - 1"}},
        {"FaderIDList", "Size=8\n",
         {"Number of FADER ID is not right.\nYou must register 9 ID by all means.", "CRemoteCtrlMng::MakeList - 2"}},
        {"EncoderIDList", nullptr, {"A section is not found... : [EncoderIDList]\n", "CRemoteCtrlMng::MakeList - 3"}},
        {"BankGroup", "Size=0\n",
         {"Number of \"Size\" is not right...(0)\nSECTION [BankGroup]", "CRemoteCtrlMng::MakeList - 4"}},
        {"LcdAddrStruct", "Size=2\n0=00,38\n1=00,3F\n",
         {"A value is not right...\n SECTION [LcdAddrStruct] - ITEM [Size] - NUMBER [1]", "CRemoteCtrlMng::MakeList - 5"}},
        {"FaderMasterValueDisplay", "MidiFormat=0\nSize=2\n0=300010\n",
         {"A value of \"Size\" must be 1, but becomes 2...\nSECTION [FaderMasterValueDisplay]",
          "CRemoteCtrlMng::MakeList - 7"}},
        {"FaderMasterValueDisplay", "Size=1\n0=300010\n",
         {"Keyword \"MidiFormat\" is not found...\nSECTION [FaderMasterValueDisplay]", "CRemoteCtrlMng::MakeList - 7"}},
        {"DisplayTime", "Time=0\n",
         {"Number of \"Time\" is not right...(0)\nSECTION [DisplayTime]", "CRemoteCtrlMng::MakeList - 12"}},
        {"KeyOnJump", "Size=2\n0=-1,27,-1,2-0-0\n",
         {"This number is not found...\n SECTION [KeyOnJump] - ITEM [Size] - NUMBER [1]", "CRemoteCtrlMng::MakeList - 13"}},
        // A route longer than the 15 entries a route holds.
        {"KeyOnJump", "Size=1\n0=-1,27,-1,1-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0\n",
         {"A value is not right...\n SECTION [KeyOnJump] - ITEM [Size] - NUMBER [0]", "CRemoteCtrlMng::MakeList - 13"}},
        {"InvalidChar", "Size=1\n0=0,**\n",
         {"I can register only character one...\nSECTION [InvalidChar]", "CRemoteCtrlMng::MakeList - 15"}},
        {"InvalidChar", "Size=1\n0=2,x\n",
         {"<Type>=2 : This number is not defined...\nSECTION [InvalidChar]", "CRemoteCtrlMng::MakeList - 15"}},
        {"InitDispWindowTree", "Size=2\n0=1-0-0\n",
         {"A value of \"Size\" must be 1, but becomes 2...\nSECTION [InitDispWindowTree]", "CRemoteCtrlMng::MakeList - 16"}},
        {"BitMaskPattern", "Size=1\n0=3,7F00\n",
         {"A value is not right...\n SECTION [BitMaskPattern] - ITEM [Size] - NUMBER [0]", "CRemoteCtrlMng::MakeList - 18"}},
        // A style that fails leaves its row empty; the list still loads.
        {"OnOff", "ParamSize=0\nSize=0\n", {"Number of \"ParamSize\" is not right...(0)\nSECTION [OnOff]"}},
        {"PartGroupB", "Size=3\n0=Common\n1=PartEdit\n2=Nowhere\n",
         {"A section is not found... : [Nowhere]\n", "Cannot build a Window-Tree...\n SECTION [PartGroupB]",
          "Cannot build a Window-Tree...\n SECTION [PartTree]", "Cannot build a Window-Tree...\n SECTION [PartTree]",
          "CRemoteCtrlMng::MakeList - 9"}},
        {"MixerGroup", "Size=1\n0=InitItem\n",
         {"[InitItem] is not registered with [WindowList]...", "Cannot build a Window-Tree...\n SECTION [MixerGroup]",
          "Cannot build a Window-Tree...\n SECTION [MixerTree]",
          "Cannot build a Window-Tree...\n SECTION [MixerTree]", "CRemoteCtrlMng::MakeList - 9"}},
        {"MixerTree", "Size=-1\n",
         {"A value of \"Size\" is a minus...(-1) : [MixerTree]\n", "Cannot build a Window-Tree...\n SECTION [MixerTree]",
          "CRemoteCtrlMng::MakeList - 9"}},
        // A tree that contains itself stops with an error instead of recursing.
        {"PartGroupA", "Size=1\n0=PartTree\n",
         {"A section contains itself...\n SECTION [PartTree]", "Cannot build a Window-Tree...\n SECTION [PartGroupA]",
          "Cannot build a Window-Tree...\n SECTION [PartTree]", "Cannot build a Window-Tree...\n SECTION [PartTree]",
          "CRemoteCtrlMng::MakeList - 9"}},
        {"WindowList", "Size=1\n0=7,Mixer\n",
         {"A value is not right...\n SECTION [WindowList] - ITEM [Size] - NUMBER [0]",
          "[Common] is not registered with [WindowList]...", "Cannot build a Window-Tree...\n SECTION [Common]",
          "CRemoteCtrlMng::MakeList - 8", "CRemoteCtrlMng::MakeList - 9"}},
        {"PartEdit", "MidiFormat=0\nSendMsg1Size=0\nSendMsg2Size=0\nConstantStr=0,X\nParamSize=1\n0=0,0,0,1,37\n",
         {"Function \"ReadParamLine\" gave back an error.", "CRemoteCtrlMng::MakeList - 10"}},
        {"DispModeName", nullptr,
         {"Keyword \"DispModeName\" is not found...\nSECTION [Mixer]", "CRemoteCtrlMng::MakeList - 10"}},
        {"DispModeValue", "ConstantSize=1\nVariableSize=2\n0=-1,0,MIXER\n0=-1,0,0,1,1,370011,0,-1,-1,0\n",
         {"This number is not found...\n SECTION [Mixer] - SUB SECTION [DispModeValue] - ITEM [VariableSize] - NUMBER [1]",
          "CRemoteCtrlMng::MakeList - 10"}},
        {"InitItem", "Plugin=InitPlugin\n",
         {"Keyword \"Standalone\" is not found...\nSECTION [InitItem]", "CRemoteCtrlMng::MakeList - 0"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        TprFile tpr = TprFile::standard();
        // A null body removes the whole section, which gives a different message from a section
        // that is there with wrong contents.
        if (c.body)
            tpr.set(c.section, c.body);
        else
            tpr.remove(c.section);
        CRemoteCtrlMng m;
        // The folder is numbered and not named after the section, because some sections appear in
        // more than one case.
        const Loaded l = loadFile(m, tpr, QString("broken%1").arg(n++));
        QStringList expected = c.boxes;
        // The last expected caption decides the outcome. A reader number there means that start()
        // must fail. The OnOff case is the one without it: its message is shown, yet the file
        // loads.
        const bool readerFailed = expected.last().startsWith("CRemoteCtrlMng::MakeList");
        // After the reader numbers, a failed load shows one closing box, added here so that the
        // table need not repeat it.
        if (readerFailed)
            expected << "RemoteCtrl-MakeList";
        EXPECT_EQ(l.ok, !readerFailed) << c.section;
        EXPECT_EQ(l.boxes, expected) << c.section << ": " << l.boxes.join(" | ").toStdString();
        EXPECT_EQ(l.texts, QStringList(expected.size(), "ERROR")) << c.section;
        // A manager whose load failed stays inactive, even if most of its sections were read.
        EXPECT_EQ(m.isActive(), !readerFailed);
    }
}

TEST(RemoteCtrlDefinition, AFailedReaderLeavesTheOthersLoaded)
{
    TprFile tpr = TprFile::standard();
    // Breaks two readers that are far apart, the first and the twelfth, so the ones between them
    // show whether reading goes on after a failure.
    tpr.set("KeyIDList", "Size=60\n");
    tpr.set("DisplayTime", "Time=-5\n");
    CRemoteCtrlMng m;
    const Loaded l = loadFile(m, tpr, "twoBroken");
    EXPECT_FALSE(l.ok);
    // The first two boxes are the messages about the sections themselves. The reader numbers
    // follow together, after all the readers have run, and the closing box comes once for both.
    EXPECT_EQ(l.boxes.mid(2), (QStringList{"CRemoteCtrlMng::MakeList - 1", "CRemoteCtrlMng::MakeList - 12", "RemoteCtrl-MakeList"}));
    // A reader that fails leaves its part of the definition empty or 0: neither the rejected keys
    // nor the -5 is kept.
    EXPECT_TRUE(m.definition().keyList.empty());
    EXPECT_EQ(m.definition().displayTime, 0);
    EXPECT_EQ(m.definition().windowList.size(), 3u);
    EXPECT_EQ(m.definition().faderList.size(), 9u);
    // The readers that succeeded do not make up for the failed ones, so the timer is not started.
    EXPECT_FALSE(m.timerRunning());
}

TEST(RemoteCtrlDefinition, TheFirstFileInSizeOrderThatSupportsTheSurfaceIsRead)
{
    TprFile other = TprFile::standard();
    // The name here merely begins with that of the surface, K9V, so a match on the beginning alone
    // would wrongly pick this file.
    other.set("Support", "Size=1\n0=K9VX\n");
    other.set("Padding", QString("x=%1\n").arg(QString(400, 'y')));  // the biggest: read first
    TprFile noSupport = TprFile::standard();
    noSupport.remove("Support");
    // Less padding than in the first file but more than in the supported one, so this file is read
    // second and its missing section is noticed.
    noSupport.set("Padding", QString("x=%1\n").arg(QString(200, 'y')));
    TprFile supported = TprFile::standard();
    // The display time tells which file was read, as the standard file has 1000.
    supported.set("DisplayTime", "Time=700\n");
    TprFile alsoSupported = TprFile::standard();
    alsoSupported.set("Support", "Size=1\n0=\n");  // an empty entry serves every surface
    TprFile copy = TprFile::standard();
    copy.set("Padding", QString("x=%1\n").arg(QString(600, 'y')));  // bigger still, but no ".tpr"
    // The files are tried from the biggest down: a.tpr is for another surface, b.tpr has no
    // Support section, and c.TPR fits. d.tpr would fit too, but 30 characters are cut off its end
    // to keep it behind c.TPR. The upper-case ending is accepted.
    const QString folder = writeFolder("choice", {{"a.tpr", other.text()}, {"b.tpr", noSupport.text()},
                                                  {"c.TPR", supported.text()}, {"d.tpr", alsoSupported.text().left(alsoSupported.text().size() - 30)},
                                                  {"e.tpr.bak", copy.text()}});
    FakeMulti owner;
    CRemoteCtrlMng m;
    const Loaded l = load(m, owner, folder);
    // This folder has no parts.ini, and the load still succeeds without a box about it.
    EXPECT_TRUE(l.ok);
    // The box comes from b.tpr alone. A file that names other surfaces is passed over silently.
    EXPECT_EQ(l.boxes, QStringList{"A section was not found... : [Support]\n"});
    EXPECT_EQ(m.definition().displayTime, 700);
    EXPECT_TRUE(m.definition().tprFile.endsWith("/c.TPR"));
}

TEST(RemoteCtrlDefinition, AmongFilesOfOneSizeTheFirstByNameIsRead)
{
    // The times all have three digits, so the files are equal in size and nothing but their names
    // can decide.
    const auto withTime = [](const char* time) {
        TprFile tpr = TprFile::standard();
        tpr.set("DisplayTime", QString("Time=%1\n").arg(time));
        return tpr.text();
    };
    // The files are written in an order that differs from the expected one, so the choice cannot
    // come from the order of creation. The folder needs a file system that keeps b.tpr and B.tpr
    // apart.
    const QString folder = writeFolder("sameSize", {{"b.tpr", withTime("702")}, {"B.tpr", withTime("703")},
                                                    {"a.tpr", withTime("701")}, {"parts.ini", standardPartsIni().toLatin1()}});
    FakeMulti owner;
    CRemoteCtrlMng m;
    ASSERT_TRUE(load(m, owner, folder).ok);
    // Upper case sorts before lower case.
    EXPECT_EQ(m.definition().displayTime, 703);
    EXPECT_TRUE(m.definition().tprFile.endsWith("/B.tpr"));
}

TEST(RemoteCtrlDefinition, AFolderWithoutASupportingFileLeavesTheSurfaceInactive)
{
    FakeMulti owner;
    surfacesim::SimulatedSurface surface(standardWiring());
    surfacesim::SurfacePort port(surface);
    // The surface is connected before the load, so anything sent to it from then on would be
    // recorded.
    owner.surfacePort = &port;
    CRemoteCtrlMng m;
    const Loaded l = load(m, owner, testsupport::freshFolder("empty"));
    EXPECT_FALSE(l.ok);
    // With no file to read, no reader reports a number: one box names the surface, and the usual
    // closing box follows.
    EXPECT_EQ(l.boxes, (QStringList{"K9V", "RemoteCtrl-MakeList"}));
    EXPECT_EQ(l.texts, (QStringList{"Not support", "ERROR"}));
    EXPECT_FALSE(m.isActive());
    EXPECT_FALSE(m.timerRunning());
    // Nothing is handled: not the on key, not a fader.
    EXPECT_TRUE(m.receiveMessage(0x90, 0x10 + 41, 127, true).isEmpty());
    // An inactive manager returns an empty answer for a fader at its middle position as well.
    EXPECT_TRUE(m.receiveMessage(0xE0, 0x00, 0x40, false).isEmpty());
    // Even a forced restart of the display must send nothing, since there is no definition to draw
    // from.
    m.update(CRemoteCtrlMng::kUpdateRestart);
    EXPECT_TRUE(surface.received().empty());
    // A second start (a new document) shows no boxes again.
    const Loaded again = load(m, owner, testsupport::freshFolder("empty"));
    // The result is still a failure, but the manager has already told the user once and stays
    // quiet.
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.boxes.isEmpty());
}
