// Fuzzed plug-in board files: the bytes before the first NUL are a board definition
// ("PlugIn/ZNPB1.tpm"), those after it its voice list ("PlugIn/ZNPB1Voices.ini", the shipped one
// when there is no NUL), read with the templates of the shipped multi map; with VELA_FUZZ_VOICE_BANKS
// the bytes are the bank table ("parts.ini") read for the shipped voice map instead. Every board
// or bank that loads is then read back as the editor reads it.

#include "FuzzInput.h"

#include "model/CDispStyle.h"
#include "model/CEditorBlk.h"
#include "model/CMapReaderFactory.h"
#include "model/CPlugInBoardBlk.h"
#include "model/CPrmCtrl.h"
#include "model/CVoiceBanks.h"
#include "utilities/ScriptedPrompt.h"

#include <QFile>
#include <QFileInfo>

namespace {

struct ShippedMaps {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    CPrmCtrl multi{nullptr, &readers};
    CPrmCtrl voice{nullptr, &readers};
    QByteArray boardVoices;

    ShippedMaps()
    {
        if (!multi.create(CPrmCtrl::MultiMap, fuzzinput::dataFolder())
            || !voice.create(CPrmCtrl::VoiceMap, fuzzinput::dataFolder()))
            fuzzinput::fail("the shipped maps do not load");
        QFile file(QFileInfo(multi.definitionPath()).path() + "/PlugIn/ZNPB1Voices.ini");
        if (!file.open(QIODevice::ReadOnly))
            fuzzinput::fail("the shipped board voice list is missing");
        boardVoices = file.readAll();
    }
};

ShippedMaps& shipped()
{
    fuzzinput::ensureApplication();
    static ShippedMaps maps;
    return maps;
}

#ifdef VELA_FUZZ_VOICE_BANKS

void fuzzOne(ShippedMaps& s, const QByteArray& input)
{
    const QString path = fuzzinput::writeFile(reinterpret_cast<const uint8_t*>(input.constData()),
                                              static_cast<size_t>(input.size()), QStringLiteral("parts.ini"));
    CVoiceBanks banks;
    if (!banks.load(&s.voice, path))
        return;
    for (int n = 0; n < banks.bankCount(); ++n) {
        int type = 0, msb = 0, lsb = 0, index = 0, position = 0;
        QString shortName, name, text;
        if (!banks.getBankInfo(n, &type, &msb, &lsb, &shortName, &name, &index))
            fuzzinput::fail("a counted bank is missing");
        banks.bankName(msb, lsb, &text, &position);
        banks.bankTableID(msb, lsb, &index);
        // The ends of a library bank and of the program range: the voices between them read
        // alike, and every voice read costs several parameter lookups.
        const int voices = banks.voiceCount(msb, lsb);
        for (int program : {0, voices - 1, voices, 127, 128}) {
            banks.voiceNumberName(msb, lsb, program, &text);
            banks.voiceName(msb, lsb, program, &text);
        }
    }
}

#else

void fuzzOne(ShippedMaps& s, const QByteArray& input)
{
    const qsizetype split = input.indexOf('\0');
    const QByteArray board = split < 0 ? input : input.left(split);
    const QByteArray voices = split < 0 ? s.boardVoices : input.mid(split + 1);
    const QString path = fuzzinput::writeFile(reinterpret_cast<const uint8_t*>(board.constData()),
                                              static_cast<size_t>(board.size()), QStringLiteral("PlugIn/ZNPB1.tpm"));
    fuzzinput::writeFile(reinterpret_cast<const uint8_t*>(voices.constData()), static_cast<size_t>(voices.size()),
                         QStringLiteral("PlugIn/ZNPB1Voices.ini"));

    CPlugInBoardBlk boards;
    boards.setMidiFormat(s.multi.midiFormat());
    fuzzinput::expectResult(boards.load(QFileInfo(path).path().chopped(6), s.multi.blocks()), "plug-in boards");
    for (int b = 0; b < boards.boardCount(); ++b) {
        PLUGIN_BOARD_DATA info;
        boards.getBoardInfo(b, &info);
        boards.setCurrentBoard(b);
        for (int i = 0; i < s.multi.blocks()->getBlockCount(); ++i) {
            BLK copy = *s.multi.blocks()->getBlock(i);
            boards.substituteBlock(&copy);
        }
        for (BLK* blk : boards.getBoardBlocks(b))
            if (!blk)
                fuzzinput::fail("a board block is missing");
        for (int style = 0; style < 4; ++style) {
            DSOBJ out;
            boards.getDispStyle(style, &out);
        }
        QByteArray memory;
        if (boards.getBoardMemory(&memory) && !boards.setBoardMemory(&memory))
            fuzzinput::fail("the board memory does not take its own bytes back");
    }
}

#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzOne(shipped(), QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    fuzzinput::forgetInputFiles();
    return 0;
}
