#pragma once

#include <QDialog>

// Shown while the program lets go of its data at shutdown.
class ClosingForm : public QDialog
{
    Q_OBJECT
public:
    explicit ClosingForm(QWidget* owner);

    static QString message();
};
