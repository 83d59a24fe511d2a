#pragma once

#include "core/ToolButtons.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class EditorStatusBar;
class ImageButton;
class QAction;
class QKeyEvent;
class QMenu;
class QTextEdit;
class QWidget;

// What the windows that edit rich text around the editing commands (the
// full-screen editor, the letter window) build alike: named menu entries,
// the strip of picture buttons, and the keys the status bar follows.
namespace EditorWindowParts {

struct MenuEntry
{
    const char* name; // the action's objectName
    const char* caption;
    const char* shortcut = nullptr;
};

// Adds the entry to the menu, its shortcut working anywhere in the window,
// and keeps the action by name.
QAction* addEntry(QMenu* menu, const MenuEntry& entry, QHash<QString, QAction*>& actions);

// Places one button for each tool of the order on the strip, left to right
// at the editor's pitch in the twips of the metrics widget's screen, each running run(tool). A tool
// for which hidden() answers true gets its button but hidden, taking no place. Answers the tools
// shown, in order.
QList<Tool> placeButtons(QWidget* strip, const QWidget* metrics, const QList<Tool>& order,
                         const std::function<QString(Tool)>& tooltip,
                         const std::function<void(Tool)>& run, QMap<int, ImageButton*>& buttons,
                         const std::function<bool(Tool)>& hidden = {});

// Insert toggles overwriting (true: the key is used up); Caps Lock and
// Num Lock show on the status bar.
bool followKey(QTextEdit* text, EditorStatusBar* status, const QKeyEvent* key);

} // namespace EditorWindowParts
