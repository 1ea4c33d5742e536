#pragma once

// An editor's memory on the shipped definition set (or a copy of it), whose server makes real
// library files, and what the library-file tests share.

#include "files/CLibraryFile.h"
#include "model/CDataFolder.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IMemAPIServer.h"
#include "model/IVoiceMemory.h"
#include "PlainPortObject.h"
#include "testsupport/TestFolders.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <memory>

class FileServer : public IMemAPIServer, public INotificationTask {
public:
    void alert() override {}
    INotificationTask* MAPI_notificationTask() override { return this; }
    void MAPI_lock() override {}
    void MAPI_unlock() override {}
    std::unique_ptr<ILibraryFile> createLibraryFile(CPrmCtrl* map, const QString& name) override
    {
        return std::make_unique<CLibraryFile>(map, name);
    }
};

struct ShippedEditor {
    FileServer server;
    CMapReaderFactory readers;
    CSynthMemory memory;
    RecordingPort port;

    explicit ShippedEditor(const QString& dataFolder = CDataFolder::moduleFolder())
        : memory(&server, &readers, dataFolder)
    {
        if (memory.multiMap() && memory.voiceMap()) {
            memory.multiMap()->setOutPort(&port, 0);
            memory.voiceMap()->setOutPort(&port, 0);
        }
    }

    CPrmCtrl* multi() const { return memory.multiMap(); }
    CPrmCtrl* voices() const { return memory.voiceMap(); }

    // Everything the editor keeps: its project stream (voice library, multi, mute and solo).
    QByteArray snapshot()
    {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_3_3);
        memory.saveViaStream(&stream);
        return bytes;
    }

    QByteArray storedVoice(int bank, int voice) const
    {
        int size = 0;
        const unsigned char* data = voices()->voiceMemory()->getVoiceData(short(bank), short(voice), &size);
        return data ? QByteArray(reinterpret_cast<const char*>(data), size) : QByteArray();
    }

    QString voiceName(int bank, int voice) const
    {
        return voices()->voiceMemory()->voiceName(short(bank), short(voice));
    }
};

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// The shipped data set copied into a folder of its own, for tests that change a definition.
inline QString copyOfDataFolder(const QString& name)
{
    const QString from = CDataFolder::moduleFolder();
    const QString to = testsupport::freshFolder(name);
    QDirIterator files(from + "/TZEDITOR", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    return to;
}

inline QString voiceDefinition(const QString& dataFolder)
{
    return dataFolder + "/TZEDITOR/CALYX-VELAZN/CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm";
}

// Replaces `from` by `to` in a definition file of a copied data set.
inline bool editDefinition(const QString& path, const QByteArray& from, const QByteArray& to)
{
    QByteArray text = readFile(path);
    if (!text.contains(from))
        return false;
    writeFile(path, text.replace(from, to));
    return true;
}
