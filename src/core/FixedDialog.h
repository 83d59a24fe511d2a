#pragma once

#include <QSize>

class QDialog;
class QWidget;

// The program's small fixed windows: modal, no minimise or maximise button,
// a fixed size, the owner's icon and the 8.25-point font they were laid out
// for.
void makeFixedDialog(QDialog& dialog, QWidget* owner, const QSize& size);
