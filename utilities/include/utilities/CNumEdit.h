#pragma once
// An in-place numeric editor for any widget: a line edit over the whole widget that proposes the
// number typed when Return is pressed and disappears when it loses the focus.

#include <QObject>

class QLineEdit;
class QWidget;

namespace NS_Utilities {

class CNumEdit : public QObject {
    Q_OBJECT
public:
    // The owner is the widget edited; it becomes the parent of this object.
    CNumEdit(QWidget* owner, const char* name);

    // Shows the edit box over the owner, starting with the number part of `text` (what comes
    // before its first letter, so a unit is dropped) written with `format`, a printf format for
    // one double; a text holding the euro sign is shown as it is. The text is selected and the
    // box takes the focus.
    void doEdit(const QString& text, const char* format);

signals:
    void numberProposed(double value);

public slots:
    // Hides the box and gives the focus back to the owner.
    void abortInput();
    // Proposes the box's number (0 when it holds none), then hides the box.
    void acceptInput();

protected:
    // The owner's one edit box, made on first use; null when the parent is not a widget.
    QLineEdit* editBox();

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace NS_Utilities
