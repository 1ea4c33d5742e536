#pragma once

// An editor's memory on the shipped definition set (or a copy of it), whose server makes real
// library files, and what the library-file tests share.

#include "files/CLibraryFile.h"
#include "model/CDataFolder.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"
#include "PlainPortObject.h"
#include "testsupport/TestFolders.h"
#include "DataSetCopy.h"
#include "FileServer.h"

#include <QByteArray>
#include <QDataStream>

#include <memory>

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

// The shipped data set copied into a fresh folder of the test's, for tests that change a definition.
inline QString copyOfDataFolder(const QString& name)
{
    const QString to = testsupport::freshFolder(name);
    copyDataSet(to);
    return to;
}
