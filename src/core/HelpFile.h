#pragma once

class QWidget;

// Opens the program's help with the desktop's viewer; tells the user when
// that is not possible.
void OpenHelpFile(QWidget* parent);
