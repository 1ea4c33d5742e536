/*
 * Checks both directions of the simulated surface: messages fed in must show up as LEDs, faders
 * and text or as a recorded error, and actions must reach the sink as exact bytes. Most tests use
 * a made-up wiring whose notes differ from the key numbers, so that mixing up the two is noticed;
 * the last one loads the shipped surface file and therefore needs it to be found at run time.
 */
#include "surfacesim/ShippedWiring.h"
#include "surfacesim/SimulatedSurface.h"
#include "surfacesim/SurfacePort.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using surfacesim::SimulatedSurface;
using surfacesim::SurfaceWiring;

namespace {

// Key k sends note k + 0x10, so key 3 has 0x13 and the notes below 0x10 belong to no key. The
// display addresses and the maker byte keep their defaults.
SurfaceWiring wiring()
{
    SurfaceWiring w;
    for (int k = 0; k < 61; ++k)
        w.keyNotes[k] = std::uint8_t(k + 0x10);
    w.modelId = {0x01, 0x09};
    return w;
}

bool feed(SimulatedSurface& s, std::vector<std::uint8_t> bytes)
{
    return s.receive(bytes.data(), int(bytes.size()));
}

using Sent = std::vector<std::tuple<int, int, int>>;


} // namespace

TEST(SimulatedSurface, LedsFadersAndDisplayFollowTheEditor)
{
    SimulatedSurface s(wiring());
    EXPECT_TRUE(feed(s, {0x90, 0x13, 0x7F}));
    EXPECT_TRUE(s.ledOn(3));
    EXPECT_TRUE(feed(s, {0x90, 0x13, 0x00}));
    EXPECT_EQ(s.led(3), 0);

    // The master is the ninth fader, index 8, and has not been sent a position yet.
    EXPECT_EQ(s.faderValue(8), -1);
    EXPECT_TRUE(feed(s, {0xE0, 0x06, 0x32}));
    EXPECT_TRUE(feed(s, {0xE8, 0x7F, 0x7F}));
    EXPECT_EQ(s.faderValue(0), 6406);
    EXPECT_EQ(s.faderPosition(0), 400);
    EXPECT_EQ(s.faderPosition(8), 1023);

    // A cell message: the address one before the cell, then a separating space.
    EXPECT_TRUE(feed(s, {0xF0, 0x7D, 0x10, 0x01, 0x09, 0x60, 0x38 + 6, 0x20, 'A', 'B', 0xF7}));
    EXPECT_TRUE(feed(s, {0xF0, 0x7D, 0x10, 0x01, 0x09, 0x60, 0x00, 'H', 'i', 0xF7}));
    EXPECT_EQ(s.line(0).left(3), "Hi ");
    // The text starts at column 6 with the space, A and B follow at 7 and 8, and column 9 is still
    // blank from construction.
    EXPECT_EQ(s.line(1).mid(6, 4), " AB ");
    EXPECT_EQ(s.line(1).size(), 55);
    EXPECT_TRUE(s.errors().isEmpty()) << s.errors().join("; ").toStdString();
}

TEST(SimulatedSurface, RecordsWhatARealSurfaceCouldNotTake)
{
    // Each entry breaks one rule only, so the single error expected below comes from the check it
    // is meant for.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {0x91, 0x13, 0x7F},                                            // Note On on channel 2
        {0x90, 0x05, 0x7F},                                            // no key has this note
        {0xE9, 0x00, 0x00},                                            // no tenth fader
        {0x90, 0x13},                                                  // short
        {0xF0, 0x7D, 0x10, 0x01, 0x09, 0x60, 0x00, 'A', 0xC1, 0xF7},   // text byte above 0x7F
        {0xF0, 0x7D, 0x10, 0x01, 0x09, 0x60, 0x00, 'A'},               // no F7
        {0xF0, 0x43, 0x10, 0x01, 0x09, 0x60, 0x00, 'A', 0xF7},         // another maker
        {0xF0, 0x7D, 0x10, 0x01, 0x09, 0x60, 0x37, 'A', 0xF7},         // between the lines
        {0xF0, 0x7D, 0x10, 0x01, 0x09, 0x60, 0x36, 'A', 'B', 0xF7},    // past the line end
    };
    for (const auto& message : bad) {
        // A fresh surface for each message keeps the error count at one and the display blank.
        SimulatedSurface s(wiring());
        EXPECT_FALSE(feed(s, message)) << "message " << (&message - bad.data());
        EXPECT_EQ(s.errors().size(), 1);
        // The upper line must still be all spaces, even for messages whose first text characters
        // were good.
        EXPECT_EQ(s.line(0), QString(55, ' '));
    }
}

TEST(SimulatedSurface, SendsKeysFadersAndEncodersAsTheHardwareDoes)
{
    SimulatedSurface s(wiring());
    Sent sent;
    // The sink refers to the local list, which therefore has to live as long as actions are sent.
    s.setSink([&](std::uint8_t a, std::uint8_t b, std::uint8_t c) { sent.emplace_back(a, b, c); });
    s.tap(44);
    s.moveFader(2, 1023);
    s.moveFader(8, 5);
    s.turn(3, 4);
    s.turn(7, -20);
    s.turn(0, 2);
    // Position 5 puts its three low bits into 0x50 with an MSB of 0. The turn by -20 splits into
    // 15, 4 and 1 with the direction bit, and the turn by 2 becomes two single steps.
    const Sent expected = {
        {0x90, 0x10 + 44, 127}, {0x90, 0x10 + 44, 0},
        {0xE2, 0x70, 0x7F}, {0xE8, 0x50, 0x00},
        {0xB0, 19, 0x04},
        {0xB0, 23, 0x4F}, {0xB0, 23, 0x44}, {0xB0, 23, 0x41},
        {0xB0, 16, 0x01}, {0xB0, 16, 0x01},
    };
    EXPECT_EQ(sent, expected);
}

TEST(SimulatedSurface, TakesTheEditorsMessagesThroughItsPortObject)
{
    SimulatedSurface s(wiring());
    surfacesim::SurfacePort port(s);
    // Called through the base interface, as a user of port objects would.
    TMIDIProxyInOut& out = port;
    const std::uint8_t led[] = {0x90, 0x10, 0x7F};
    EXPECT_TRUE(out.outputData(3, led));
    // outputData answers true even for a refused message, so the LED is what proves delivery.
    EXPECT_TRUE(s.ledOn(0));
    EXPECT_EQ(s.received().size(), 1u);
}

// The shipped surface file gives key i note i; a tap of the last key sends its note on and off.
TEST(SimulatedSurface, TheShippedWiringSendsTheNotesOfTheSurfaceFile)
{
    const SurfaceWiring shipped = surfacesim::loadShippedWiring();
    // A file that did not load would leave all notes 0, which fails from key 1 on.
    for (int key = 0; key < SimulatedSurface::kKeyCount; ++key)
        EXPECT_EQ(shipped.keyNotes[std::size_t(key)], key) << "key " << key;
    EXPECT_EQ(shipped.makerId, 0x7D);
    EXPECT_EQ(shipped.modelId, (std::array<std::uint8_t, 2>{0x01, 0x09}));

    SimulatedSurface s(shipped);
    Sent sent;
    s.setSink([&](std::uint8_t status, std::uint8_t d1, std::uint8_t d2) { sent.emplace_back(status, d1, d2); });
    s.tap(60);
    EXPECT_EQ(sent, (Sent{{0x90, 60, 0x7F}, {0x90, 60, 0x00}}));
}
