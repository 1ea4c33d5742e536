#pragma once
// The editor's toolbar in general: the buttons for Open, Save, Setup, Transmit Multi Bulk and
// Receive Multi Bulk, and a label for the document's name that a specialisation provides. The
// main window owns it; it cannot be moved.

#include <QToolBar>

class QLabel;
class QMainWindow;
class QToolButton;

class CCalyxToolbar : public QToolBar {
    Q_OBJECT

public:
    // Named "CCalyxToolbar" when no name is given.
    explicit CCalyxToolbar(QMainWindow* mainWindow, const char* name = nullptr);

    virtual void CreateButtons() = 0;
    // Connects the buttons' clicks to the receiver's slots of the same purpose, by name.
    virtual void ConnectButtons(QObject* receiver) = 0;

public slots:
    virtual void languageChange();
    virtual void SetDisplayString(const QString& text);
    virtual void OnDirty(bool dirty);

protected:
    // The five buttons with their separators.
    void createCommonButtons();
    void connectCommonButtons(QObject* receiver);
    // A tool button called `name` showing the picture `image`, with `tip` translated in the context
    // "@tooltips".
    QToolButton* addButton(const char* name, const char* image, const char* tip);

    QToolButton* openButton = nullptr;
    QToolButton* saveButton = nullptr;
    QToolButton* setupButton = nullptr;
    QToolButton* transmitButton = nullptr;
    QToolButton* receiveButton = nullptr;
    QLabel* nameLabel = nullptr;
};
