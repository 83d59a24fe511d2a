#pragma once

class QString;
class QWidget;

// Opens the program's help with the desktop's viewer; tells the user when
// that is not possible.
void OpenHelpFile(QWidget* parent);

// Opens one page of the manual ("notes.html", or with a place on it,
// "search.html#find"), the same way.
void OpenHelpPage(QWidget* parent, const QString& page);

// The manual's page about a window, found from the window's objectName or
// class; for a window the manual does not cover (a message box, say), the
// page of the window it belongs to; the contents page when nothing matches.
QString HelpPageFor(const QWidget* window);

// F1 anywhere in the application opens the page of the window in front.
// Call once, after the QApplication exists.
void InstallHelpKey();
