/*
 * Turns a menu action into a call of the server's editor_helper with the stored index and record
 * and the current modifier keys.
 */
#include "genericeditor/TSlotRouter.h"

#include "utilities/NS_Utilities.h"

TSlotRouter::TSlotRouter(quint32 actionIndex, TAddOnDescriptor* record, QObject* uiServer)
    : QObject(uiServer), m_actionIndex(actionIndex), m_record(record)
{
    // Matched by text at run time: a changed signature still compiles but no longer connects.
    connect(this, SIGNAL(trigger_editor_helper(quint32, TAddOnDescriptor*, quint32)), uiServer,
            SLOT(editor_helper(quint32, TAddOnDescriptor*, quint32)));
}

void TSlotRouter::menuActionRouter()
{
    emit trigger_editor_helper(m_actionIndex, m_record, quint32(NS_Utilities::modifierState()));
}
