/*
 * Models the surface as two independent directions. Editor messages enter at receive, which logs
 * and checks them and then updates LEDs, faders or display text; a refused one ends in fail, which
 * records the reason while that state stays as it was. Key, fader and encoder actions leave
 * through send and touch none of the stored state, so a pressed key lights its LED only once a
 * message for it comes back. The sink has to be set before the first action.
 */
#include "surfacesim/SimulatedSurface.h"

#include <algorithm>

namespace surfacesim {

namespace {
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kPitchBend = 0xE0;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kFirstEncoderController = 16;
constexpr std::uint8_t kDisplayCommand = 0x10;
constexpr std::uint8_t kDisplayWrite = 0x60;
} // namespace

SimulatedSurface::SimulatedSurface(const SurfaceWiring& wiring) : m_wiring(wiring)
{
    // -1 marks a fader that was never addressed, since 0 is a valid position.
    m_faders.fill(-1);
    for (auto& l : m_lines)
        l.fill(' ');
}

bool SimulatedSurface::fail(const QString& why)
{
    m_errors << why;
    return false;
}

bool SimulatedSurface::receive(const std::uint8_t* data, int length)
{
    if (!data || length <= 0)
        return fail("empty message");
    // Logged before the checks, so received() also holds messages that are refused below, though
    // not empty ones.
    m_received.emplace_back(data, data + length);
    if (data[0] == 0xF0)
        return receiveSysEx(data, length);
    if (length != 3)
        return fail(QString("channel message of %1 bytes").arg(length));
    if ((data[1] | data[2]) & 0x80)
        return fail("data byte above 0x7F");
    const std::uint8_t status = data[0];
    // The whole status byte is compared, so Note On is taken on the first channel only; pitch bend
    // below masks the channel out because it selects the fader.
    if (status == kNoteOn) {
        for (int k = 0; k < kKeyCount; ++k) {
            // The first key with the note wins: if several keys share one, only the lowest gets
            // the LED value.
            if (m_wiring.keyNotes[k] == data[1]) {
                m_leds[k] = data[2];
                return true;
            }
        }
        return fail(QString("LED for unknown note %1").arg(data[1], 2, 16, QChar('0')));
    }
    if ((status & 0xF0) == kPitchBend) {
        const int fader = status & 0x0F;
        if (fader >= kFaderCount)
            return fail(QString("pitch bend on channel %1").arg(fader));
        // The LSB comes first: 0x06, 0x32 gives 6 + 50 * 128 = 6406.
        m_faders[fader] = data[1] | (data[2] << 7);
        return true;
    }
    return fail(QString("unexpected status %1").arg(status, 2, 16, QChar('0')));
}

bool SimulatedSurface::receiveSysEx(const std::uint8_t* data, int length)
{
    // F0, maker, 10, model (2), 60, address, text ..., F7
    if (length < 8 || data[length - 1] != 0xF7)
        return fail("system-exclusive message without F7 or header");
    for (int i = 1; i < length - 1; ++i) {
        if (data[i] & 0x80)
            return fail(QString("byte %1 of a display message is above 0x7F").arg(i));
    }
    if (data[1] != m_wiring.makerId || data[2] != kDisplayCommand || data[3] != m_wiring.modelId[0]
        || data[4] != m_wiring.modelId[1] || data[5] != kDisplayWrite)
        return fail("system-exclusive message for another device");
    const int address = data[6];
    int line = -1;
    int column = 0;
    // With the default addresses the upper line covers 0x00 to 0x36 and the lower 0x38 to 0x6E, so
    // 0x37 belongs to neither.
    for (int l : {0, 1}) {
        const int base = l == 0 ? m_wiring.upperLineAddress : m_wiring.lowerLineAddress;
        if (address >= base && address < base + kLineLength) {
            line = l;
            column = address - base;
        }
    }
    if (line < 0)
        return fail(QString("display address %1 is on no line").arg(address, 2, 16, QChar('0')));
    // Seven header bytes and the closing F7 surround the text; a message of exactly 8 bytes is
    // accepted and writes nothing.
    const int textLength = length - 8;
    // Text that is too long is refused whole, before any character is stored, and never wraps to
    // the other line.
    if (column + textLength > kLineLength)
        return fail(QString("text of %1 characters at column %2 runs past the line").arg(textLength).arg(column));
    for (int i = 0; i < textLength; ++i)
        m_lines[line][column + i] = char(data[7 + i]);
    return true;
}

std::uint8_t SimulatedSurface::led(int key) const
{
    return key >= 0 && key < kKeyCount ? m_leds[key] : 0;
}

int SimulatedSurface::faderValue(int fader) const
{
    return fader >= 0 && fader < kFaderCount ? m_faders[fader] : -1;
}

int SimulatedSurface::faderPosition(int fader) const
{
    const int v = faderValue(fader);
    // Scales 0..16383 to 0..1023, adding half the divisor to round to the nearest: 6406 gives 400.
    // The -1 of an unmoved fader passes through.
    return v < 0 ? -1 : (v * 1023 + 8191) / 16383;
}

QString SimulatedSurface::line(int line) const
{
    if (line < 0 || line > 1)
        return {};
    // The length is given because the character array has no terminating zero.
    return QString::fromLatin1(m_lines[line].data(), kLineLength);
}

void SimulatedSurface::send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (m_sink)
        m_sink(status, data1, data2);
}

void SimulatedSurface::press(int key)
{
    if (key >= 0 && key < kKeyCount)
        send(kNoteOn, m_wiring.keyNotes[key], 127);
}

void SimulatedSurface::release(int key)
{
    // A release is a Note On with velocity 0, not a Note Off.
    if (key >= 0 && key < kKeyCount)
        send(kNoteOn, m_wiring.keyNotes[key], 0);
}

void SimulatedSurface::moveFader(int fader, int position)
{
    if (fader < 0 || fader >= kFaderCount)
        return;
    position = std::clamp(position, 0, 1023);
    // The fader reports 10 bits: seven in the MSB, the top three of the LSB below them.
    send(std::uint8_t(kPitchBend + fader), std::uint8_t((position & 7) << 4), std::uint8_t(position >> 3));
}

void SimulatedSurface::turn(int encoder, int steps)
{
    if (encoder < 0 || encoder >= kEncoderCount)
        return;
    // Bit 0x40 carries the direction and the low bits the step size.
    const std::uint8_t direction = steps < 0 ? 0x40 : 0x00;
    int left = steps < 0 ? -steps : steps;
    while (left > 0) {
        int step = 1;
        // Takes the largest size that still fits, falling back to 1: -20 leaves as 15, 4 and 1, in
        // bytes 0x4F, 0x44, 0x41.
        for (int size : {15, 12, 8, 4}) {
            if (left >= size) {
                step = size;
                break;
            }
        }
        send(kControlChange, std::uint8_t(kFirstEncoderController + encoder), std::uint8_t(direction | step));
        left -= step;
    }
}

} // namespace surfacesim
