#pragma once
// A hidden widget that takes no focus and draws nothing; the host component's preferences make
// and delete one at start-up.

#include <QWidget>

class CDummy : public QWidget {
    Q_OBJECT

public:
    explicit CDummy(QWidget* parent = nullptr, const QString& name = QString());
};
