/*
 * Checks the header of a copied voice block and moves such blocks to and from the clipboard as raw
 * bytes; read() checks nothing, so its result goes through readHeader before use.
 */
#include "VoiceClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace VoiceClipboard {

namespace {

constexpr char kMark = 'u';

QClipboard* clipboard()
{
    // The clipboard needs a QGuiApplication; without one, reading gives nothing and writing does
    // nothing.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

std::optional<int> sourceBank(const QByteArray& block)
{
    if (block.size() < 2 || block[0] != kMark)
        return std::nullopt;
    return static_cast<unsigned char>(block[1]);
}

std::optional<Header> readHeader(const QByteArray& block, int voiceSize)
{
    if (block.size() < kHeaderSize || block[0] != kMark || voiceSize <= 0)
        return std::nullopt;
    // Bytes, read unsigned: a bank of more than 128 voices keeps its range.
    const Header header{static_cast<unsigned char>(block[1]), static_cast<unsigned char>(block[2]),
                        static_cast<unsigned char>(block[3])};
    // The order test comes first, so the range holds at least one voice. Voices 3 to 5 of 100
    // bytes need 304 bytes.
    if (header.last < header.first
        || block.size() != qsizetype(header.last - header.first + 1) * voiceSize + kHeaderSize)
        return std::nullopt;
    return header;
}

QByteArray read()
{
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    return data ? data->data(QLatin1String(kMimeType)) : QByteArray();
}

void write(const QByteArray& block)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    auto* data = new QMimeData;
    data->setData(QLatin1String(kMimeType), block);
    // The clipboard takes ownership of the data, so it is not deleted here.
    board->setMimeData(data);
}

} // namespace VoiceClipboard
