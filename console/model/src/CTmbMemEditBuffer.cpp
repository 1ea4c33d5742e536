/*
 * Saves the edit buffer as one byte array and writes it back, using the bank the owner currently
 * names. Both directions go through copyVoiceAndEditBuffer(), with a member scratch array standing
 * in when the caller passes no array. Without an owner or a valid bank neither does anything.
 */
#include "model/CTmbMem.h"

#include "TmbMemBlocks.h"
#include "model/CPrmCtrl.h"
#include "model/IPlugInBoards.h"

// The compare function keeps the whole edit buffer of the owner's edit-buffer bank, with the
// plug-in board memory after the voice bytes, while the user listens to the stored voice.

int CTmbMem::editBufferBank() const
{
    short tmpl = 0, bank = -1, voice = 0;
    if (!m_owner)
        return -1;
    m_owner->getEditBufferVoice(&tmpl, &bank, &voice);
    return bank >= 0 && bank < bankCount() ? bank : -1;
}

void CTmbMem::saveEditBuffer(QByteArray* out, bool withBoard)
{
    const int bank = editBufferBank();
    if (bank < 0)
        return;
    QByteArray& target = out ? *out : m_editScratch;
    QByteArray data(m_banks[bank].voiceSize, '\0');
    copyVoiceAndEditBuffer(bank, reinterpret_cast<uchar*>(data.data()), true, 0);
    QByteArray board;
    IPlugInBoards* boards = m_owner->plugInBoards();
    if (withBoard && boards && boards->getBoardMemory(&board))
        data += board;
    target = data;
}

// Must be called with the same withBoard choice as the save, because the length has to match
// exactly: 200 voice bytes and 50 board bytes need 250.
void CTmbMem::restoreEditBuffer(const QByteArray* in, bool withBoard)
{
    const int bank = editBufferBank();
    if (bank < 0)
        return;
    const QByteArray& source = in ? *in : m_editScratch;
    IPlugInBoards* boards = m_owner->plugInBoards();
    const int boardSize = withBoard && boards ? boards->boardMemorySize() : 0;
    const int voiceSize = m_banks[bank].voiceSize;
    if (source.size() != qsizetype(voiceSize) + boardSize)
        return;
    if (withBoard)
        m_owner->selectPluginBoard(-1, 0);
    QByteArray voice = source.left(voiceSize);
    copyVoiceAndEditBuffer(bank, reinterpret_cast<uchar*>(voice.data()), false, 0);
    // A non-zero size implies that boards is not null.
    if (boardSize != 0) {
        const QByteArray board = source.mid(voiceSize);
        boards->setBoardMemory(&board);
    }
}
