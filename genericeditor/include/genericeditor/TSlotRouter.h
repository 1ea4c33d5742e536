#pragma once
// The receiver of one menu item: a pick emits the item's action index and add-on record with the
// modifier keys held, which the UI server's editor_helper turns into the opening of the action.

#include <QObject>

struct TAddOnDescriptor;

class TSlotRouter : public QObject {
    Q_OBJECT
public:
    // A child of `uiServer`, connected to its editor_helper.
    TSlotRouter(quint32 actionIndex, TAddOnDescriptor* record, QObject* uiServer);

signals:
    void trigger_editor_helper(quint32 actionIndex, TAddOnDescriptor* record, quint32 modifiers);

public slots:
    void menuActionRouter();

private:
    quint32 m_actionIndex;
    TAddOnDescriptor* m_record;
};
