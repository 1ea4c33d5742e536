#pragma once
// A data folder of the process's own for targets that run a whole editor: the shipped definition
// set, its voice map cut to a few voices per bank. Every kind of bank, block and definition stays
// as shipped; only the voice counts and the voice library's layout shrink, so the stored voices
// and a saved project's images are kilobytes instead of megabytes and each run's loads, checks
// and comparisons shrink with them.

#include <QByteArray>
#include <QString>

namespace fuzzinput {

// A voice map's text with at most `voices` voices in every bank, and the voice library's
// directory, voice data and file size laid out for those voices. Answers the text unchanged when
// it has no flat voice library to lay out.
QByteArray withFewerVoices(const QByteArray& voiceMap, int voices);

// Makes the folder once per process (a copy of the shipped set, its voice map cut to `voices`
// voices per bank) and answers its path. Fails the target when the shipped set cannot be copied.
QString smallDataSet(int voices);

} // namespace fuzzinput
