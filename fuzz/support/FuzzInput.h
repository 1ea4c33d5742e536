#pragma once
// What every fuzz target needs around the code it drives: the fuzzed bytes as a file, a Qt
// application object, a checked reader over the bytes, and the one way a target reports a broken
// promise of the code (a crash the fuzzer records with its input).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzzinput {

// Writes the bytes to a file (name may hold subfolders) in this process's input folder, the same
// for every input, and answers its path. Parsed definition files are cached by path: the parses
// of the files below the input folder are forgotten first, so the files a target writes there
// beside it are read afresh too; a target writes the same names every run.
QString writeFile(const uint8_t* data, size_t size, const QString& name = QStringLiteral("input.tpm"));

// Forgets the parses of the input folder's files at the end of a run, when nothing reads them any
// more: memory that outlives a run makes the fuzzer look for a leak after it.
void forgetInputFiles();

// Writes the bytes over this process's one scratch file and answers its path: for readers that
// parse the file outside the cache.
QString overwriteFile(const uint8_t* data, size_t size);

// A new empty folder below this process's own folder; the folder the previous call made (and what
// it holds, and the parses of its files) is removed: nothing may still read from it.
QString freshFolder();

// A folder of that name below this process's own folder, made when missing and kept while the
// process runs: for what a target sets up once.
QString ownFolder(const QString& name);

// The core library's folder, where the shipped definition files are copied.
QString dataFolder();

// A run never touches the user's own settings and data: a received presets dump, for one, is
// saved below XDG_DATA_HOME. Points both into this process's folder unless a target chose a
// folder of its own there.
void keepUserFoldersPrivate();

// The application object that Qt's objects and timers expect; made once, after the user's folders
// are made private.
void ensureApplication();

// Aborts with the text: the fuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what);

inline void expectResult(int result, const char* reader)
{
    // Readers load or fail with 0, nothing else.
    if (result != 0 && result != 1)
        fail(reader);
}

// Takes bytes from the front of the fuzzed data; past its end every read answers 0 or empty.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    size_t remaining() const { return m_size - m_pos; }
    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    // The next three bytes as a big-endian number: an offset into inputs of up to 16 MB.
    size_t offset()
    {
        const size_t high = byte();
        const size_t middle = byte();
        return high << 16 | middle << 8 | byte();
    }
    // Up to n bytes.
    QByteArray take(size_t n)
    {
        const size_t count = n < remaining() ? n : remaining();
        QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), static_cast<qsizetype>(count));
        m_pos += count;
        return out;
    }
    QByteArray rest() { return take(remaining()); }
    // Copies up to n bytes to `out` and answers how many.
    size_t takeInto(char* out, size_t n)
    {
        const size_t count = n < remaining() ? n : remaining();
        std::memcpy(out, m_data + m_pos, count);
        m_pos += count;
        return count;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Byte 0 chooses one of the bases, bytes 1 to 3 an offset (modulo that base's size) from which
// the rest of the input overwrites a copy of it; an empty base makes the rest the whole answer.
QByteArray overwrittenBase(Bytes& in, const std::vector<QByteArray>& bases);

} // namespace fuzzinput
