#pragma once
// The folders and the file writing of a fuzz process that both halves of the fuzz support use:
// the input helpers without the console library and the file helpers that forget its parses.

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

// This process's own folder, in memory where the system offers it.
QTemporaryDir& processFolder();
// A number not answered before in this process.
quint64 nextNumber();
// Writes the bytes over the file at `path` in one write; fails the run when it cannot.
void write(const QString& path, const uint8_t* data, size_t size);
// The folder every input is written to.
const QString& inputFolder();

} // namespace fuzzinput
