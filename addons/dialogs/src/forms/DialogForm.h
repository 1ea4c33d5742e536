#pragma once
// The base of the add-on's dialog forms: the hooks through which a form reaches the core and the
// Setup dialog. A form alone answers null and does nothing; its adapter
// (DialogsIEditorExtensions) answers the editor's memory API and opens the Setup dialog.

#include <QDialog>

class IMemAPI;

class DialogForm : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    virtual IMemAPI* memapi() const { return nullptr; }
    virtual void setupDialog() {}
};
