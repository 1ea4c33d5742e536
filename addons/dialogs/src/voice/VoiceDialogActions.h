#pragma once
// The voice dialogs of the add-on's actions: the per-part voice lists, the voice list, Store, and
// the arpeggio, audition-phrase and wave selections. Null for any other action.

class IClientServices;
class IGenericEditorPluginInterface;
class QWidget;

QWidget* createVoiceDialog(int actionId, IGenericEditorPluginInterface* addOn, IClientServices* services,
                           QWidget* parent);
