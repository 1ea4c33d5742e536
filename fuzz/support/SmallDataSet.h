#pragma once
// A data folder of the process's own for targets that run a whole editor: the shipped definition
// set, its voice map cut to a few voices per bank. Every kind of bank, block and definition stays
// as shipped; only the voice counts and the voice library's layout shrink, so the stored voices,
// a library file and a saved project's images are kilobytes instead of megabytes and each run's
// opens, loads, checks and comparisons shrink with them.

#include <QByteArray>
#include <QString>

namespace fuzzinput {

// Voices in each bank of the small data set.
inline constexpr int kSmallBankVoices = 2;

// Copies the shipped set into the folder `name` of this process (kept while it runs), cuts its
// voice map to kSmallBankVoices voices a bank with the voice library laid out for them, writes
// `afterFileSize` (a container's definition, or nothing) after the library's file size, and
// answers the folder. Fails the target when the shipped set cannot be copied or cut.
QString smallDataSet(const QString& name, const QByteArray& afterFileSize = QByteArray());

} // namespace fuzzinput
