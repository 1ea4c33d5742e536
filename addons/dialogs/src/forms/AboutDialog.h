#pragma once
// The About box: the product title with its version, the product icon and the three logos.

#include "forms/DialogForm.h"

class QLabel;
class QPushButton;

class AboutDialog : public DialogForm {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return versionTextLabel_; }

public slots:
    // Runs the box modally, then deletes it later.
    void execute();

protected slots:
    void languageChange();

private:
    QLabel* iconPixmapLabel_;
    QLabel* versionTextLabel_;
    QPushButton* okButton_;
};
