#pragma once
// A port accessor over fixed device lists, for tests and fuzz targets: its identities live in the
// settings of the product given, under the domain "vela-tests". The devices of one run: names
// with their direction markers, "" for a device without a name.

#include "transport/UniIMIDIPortAccessor.h"

#include <QStringList>

class ListedPortAccessor : public UniIMIDIPortAccessor {
public:
    ListedPortAccessor(const QString& product, QStringList inputs, QStringList outputs)
        : ListedPortAccessor(product)
    {
        setDevices(std::move(inputs), std::move(outputs));
        init();
    }

protected:
    // For a subclass that finds its devices (in the settings, say) before it calls init.
    explicit ListedPortAccessor(const QString& product)
        : UniIMIDIPortAccessor(QStringLiteral("vela-tests"), product)
    {
    }

    void setDevices(QStringList inputs, QStringList outputs)
    {
        inputs_ = std::move(inputs);
        outputs_ = std::move(outputs);
    }

    QString deviceName(int device, bool output) override { return (output ? outputs_ : inputs_).value(device); }
    int numberOfDevices(bool output) override { return static_cast<int>((output ? outputs_ : inputs_).size()); }

private:
    QStringList inputs_;
    QStringList outputs_;
};
