#pragma once

#include <QDialog>

// The splash window shown while the main window loads.
class Intro : public QDialog
{
    Q_OBJECT
public:
    explicit Intro(QWidget* parent = nullptr);

    // Shows without waiting, centred on the screen, never minimised.
    void present();
};
