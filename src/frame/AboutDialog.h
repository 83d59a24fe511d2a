#pragma once

#include <QDialog>

// What the program is, who makes it and how to reach them.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
};
