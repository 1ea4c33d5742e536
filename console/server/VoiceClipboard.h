#pragma once
// The voice block on the application clipboard, MIME type "application/x-orvane-calyx-editor-2":
// the letter 'u', the voice-library bank, the first and the last voice, then each voice of that
// range with the bank's voice size. The clipboard is outside input: a block is taken only when
// its header is whole and its length is what the header's range needs.

#include <QByteArray>

#include <optional>

namespace VoiceClipboard {

inline constexpr char kMimeType[] = "application/x-orvane-calyx-editor-2";
inline constexpr int kHeaderSize = 4;

struct Header {
    int bank = 0;
    int first = 0;
    int last = 0;
};

// The header of a block whose voices are voiceSize bytes each; nothing when the block is not
// such a block.
std::optional<Header> readHeader(const QByteArray& block, int voiceSize);
// The header's bank of any block that starts with the letter 'u' and a bank byte.
std::optional<int> sourceBank(const QByteArray& block);

// The bytes of the block type on the application clipboard (empty when there are none), and a
// block put there.
QByteArray read();
void write(const QByteArray& block);

} // namespace VoiceClipboard
