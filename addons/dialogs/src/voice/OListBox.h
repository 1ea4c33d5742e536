#pragma once
// The list box of the add-on's list dialogs: Return and Enter are left to the dialog, so that they
// press its default button instead of choosing a row.

#include <QListWidget>

class OListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
