#pragma once
// The add-on of the component tests, built as a module and copied under add-on file names: it
// writes every call the host makes into the test's log, prefixed with the name the test gave it.

#include "addons/TGenericEditorAddOn.h"

#include <QString>
#include <QStringList>

class TestAddOn : public TGenericEditorAddOn {
public:
    virtual void setLog(QStringList* log, const QString& name) = 0;
};
