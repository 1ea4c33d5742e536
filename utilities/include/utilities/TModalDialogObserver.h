#pragma once
// Closes the editor's modal dialog when the host takes the editor's page away.

#include <QObject>

class TModalDialogObserver : public QObject {
    Q_OBJECT
public:
    TModalDialogObserver();
    explicit TModalDialogObserver(QObject* parent);

    QObject* qObject();

    // True while the application exists and a modal widget is active.
    bool moreProcessingNeeded() const;

public slots:
    // On the GUI thread, has the active modal widget rejected as soon as control is back in the
    // event loop; one call rejects one widget. Elsewhere nothing happens.
    void cancelAllDialogs();
};
