#pragma once
// A scripted stand-in for the K9V control surface: 61 keys with LEDs, 9 motor faders (8 strips and
// the master), 8 endless encoders with push switches and a display of 2 x 55 characters.
//
// The editor's messages on the surface port go into `receive`; the surface keeps what a real one
// would show (LEDs, fader positions, display text) and records every message it could not take.
// Key presses, fader moves and encoder turns leave through the sink, one short message each, as
// the hardware sends them.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace surfacesim {

// How the surface is wired: which note each key sends (position i is key i), the identity bytes its
// display messages carry and the display address of the first character of each line.
struct SurfaceWiring {
    std::array<std::uint8_t, 61> keyNotes{};
    std::uint8_t makerId = 0x7D;
    std::array<std::uint8_t, 2> modelId{};
    std::uint8_t upperLineAddress = 0x00;
    std::uint8_t lowerLineAddress = 0x38;
};

class SimulatedSurface {
public:
    static constexpr int kKeyCount = 61;
    static constexpr int kFaderCount = 9;
    static constexpr int kEncoderCount = 8;
    static constexpr int kLineLength = 55;

    using Sink = std::function<void(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)>;

    explicit SimulatedSurface(const SurfaceWiring& wiring);

    // A complete message from the editor (a channel message or F0 ... F7). False when the surface
    // cannot take it; the reason is appended to errors().
    bool receive(const std::uint8_t* data, int length);

    std::uint8_t led(int key) const;
    bool ledOn(int key) const { return led(key) == 127; }
    // Last 14-bit position sent to a fader, -1 before the first.
    int faderValue(int fader) const;
    // The same as the 10-bit position the fader's motor settles on.
    int faderPosition(int fader) const;
    QString line(int line) const;            // 0 upper, 1 lower
    const QStringList& errors() const { return m_errors; }
    const std::vector<std::vector<std::uint8_t>>& received() const { return m_received; }

    void setSink(Sink sink) { m_sink = std::move(sink); }
    void press(int key);
    void release(int key);
    void tap(int key) { press(key); release(key); }
    // A hand on the fader: position 0 to 1023, sent with the surface's 10-bit resolution.
    void moveFader(int fader, int position);
    // Positive steps turn clockwise. The surface reports at most 15 steps per message and only the
    // step sizes 1, 4, 8, 12 and 15, so a larger turn leaves as several messages.
    void turn(int encoder, int steps);

private:
    bool receiveSysEx(const std::uint8_t* data, int length);
    void send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    bool fail(const QString& why);

    SurfaceWiring m_wiring;
    std::array<std::uint8_t, kKeyCount> m_leds{};
    std::array<int, kFaderCount> m_faders{};
    std::array<std::array<char, kLineLength>, 2> m_lines{};
    QStringList m_errors;
    std::vector<std::vector<std::uint8_t>> m_received;
    Sink m_sink;
};

} // namespace surfacesim
