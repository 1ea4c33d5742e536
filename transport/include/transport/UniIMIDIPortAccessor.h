#pragma once
// The port accessor of the system's own MIDI devices. Each device keeps its identity from one run
// to the next as long as its position and its name stay the same: the identities live in the
// settings under the domain and product given at construction, as four string lists (port texts
// and identities, per direction) that are only ever appended to. A subclass enumerates the devices.
// One settings object serves the accessor from init to Release: each object made looks up every
// settings file of the domain (the user's and the system's), so one per look cost a dozen file
// system calls each time.

#include "transport/IMIDIPortAccessor.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

class QSettings;

class UniIMIDIPortAccessor : public IMIDIPortAccessor {
public:
    UniIMIDIPortAccessor(const QString& domain, const QString& product);

    // Loads the identities of the devices present now; the creator calls it once.
    void init();

    // Writes the identities created since init to the settings, then deletes the accessor.
    void Release() override;
    QUuid portIdentity(const QString& name, bool output) override;
    QString portName(const QUuid& identity) override;
    int numberOfPlugs(bool output) override;
    const TSystemMIDIMap& plugs(bool output) override;

    UniIMIDIPortAccessor(const UniIMIDIPortAccessor&) = delete;
    UniIMIDIPortAccessor& operator=(const UniIMIDIPortAccessor&) = delete;

protected:
    virtual ~UniIMIDIPortAccessor();

    // The name of device `device` (from 0) with its direction marker, or empty for a device without
    // a name, which is left out.
    virtual QString deviceName(int device, bool output) = 0;
    // The number of device indexes to look at, counted from 0.
    virtual int numberOfDevices(bool output) = 0;

    // The settings object of the identities, made on first use. A subclass that keeps its own
    // entries in the same settings reads them here rather than looking the files up once more.
    QSettings& settings();

private:
    void load(const QSettings& settings, bool output);
    // Adds the identities the settings lack; false when the lists were left as they were.
    bool store(QSettings& settings, bool output) const;

    TSystemMIDIMap inputs_;
    TSystemMIDIMap outputs_;
    QString domain_;
    QString product_;
    std::unique_ptr<QSettings> settings_;
};
