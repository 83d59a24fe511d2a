#pragma once

#include <QString>

class QApplication;
class QWidget;

// Screen readers and UI test tools find a control by its accessible name.
// Most of the program's controls are named by what a person sees on them
// (a caption, a title, the label that points at them) or, for picture
// buttons, by their tooltip: this fills every empty name from those, once
// for the whole program, instead of in each window.
namespace AccessibleNames {

// Watches every widget of the application: a widget that is polished or
// shown with no accessible name gets one from derivedName(). A name set by
// the code stays as it is; one derived here follows later tooltip changes
// and is derived again each time its widget shows.
void install(QApplication& application);

// What a widget is called, best first: its accessible name; its caption
// (button text, group box title, menu title, window title); the text of the
// label whose buddy it is; its tooltip; its placeholder text; for a list or
// text box, the title of the group box it is in; for an edit box, combo box
// or list, a label or check box right above it or right to its left; for a
// part of a composite control (the edit line of a combo box or spin box, a
// scroll bar, a header, a viewport), the name of that control. Mnemonic
// ampersands and markup are removed. Empty when no words name the widget.
QString derivedName(const QWidget* widget);

// Fills the empty names of a widget and its children now (install() does
// this as widgets appear).
void fill(QWidget* widget);

} // namespace AccessibleNames
