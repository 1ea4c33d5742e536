#pragma once

#include <QString>

// Shows a critical box with the editor's title on the GUI thread: the maps and the bulk engine
// run on host and MIDI threads, where a box must not be made, so from them the box is posted.
void showErrorBox(const QString& text);
