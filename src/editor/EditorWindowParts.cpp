/*
 * Shared builders for the windows that edit rich text. Menu entries are made from static MenuEntry
 * data and recorded by object name. Tool buttons are laid out on a strip in twips, converted to
 * pixels through a metrics widget. Key presses are screened so that Insert toggles overwriting and
 * the lock keys reach the status bar.
 */
#include "editor/EditorWindowParts.h"

#include "core/ImageButton.h"
#include "core/Pictures.h"
#include "core/Twips.h"
#include "editor/EditorStatusBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTextEdit>

namespace EditorWindowParts {

namespace {

constexpr int ButtonSide = 360;  // twips
constexpr int ButtonPitch = 390; // twips from one button's left to the next

} // namespace

QAction* addEntry(QMenu* menu, const MenuEntry& entry, QHash<QString, QAction*>& actions)
{
    auto* action = menu->addAction(QString::fromUtf8(entry.caption));
    action->setObjectName(QString::fromLatin1(entry.name));
    if (entry.shortcut) {
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        // WindowShortcut lets the shortcut fire wherever the focus is in the window, not only
        // while the menu is open.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // A later entry with the same name replaces the earlier one here, though both actions stay in
    // their menus.
    actions.insert(action->objectName(), action);
    return action;
}

QList<Tool> placeButtons(QWidget* strip, const QWidget* metrics, const QList<Tool>& order,
                         const std::function<QString(Tool)>& tooltip,
                         const std::function<void(Tool)>& run, QMap<int, ImageButton*>& buttons,
                         const std::function<bool(Tool)>& hidden)
{
    // Twips are 1/1440 inch, so at 96 dpi the 360-twip side is 24 pixels and each 390-twip step is
    // 26 pixels.
    const int top = twipsToPixelsY(15, metrics);
    const int side = twipsToPixelsX(ButtonSide, metrics);
    int left = twipsToPixelsX(60, metrics);
    QList<Tool> shown;
    for (Tool tool : order) {
        // Every tool gets a button and an entry in buttons, hidden or not, so each one can be
        // looked up by its tool number.
        auto* button = new ImageButton(int(tool), strip);
        button->setToolTip(tooltip(tool));
        button->setIcon(Pictures::toolButton(int(tool)));
        button->setGeometry(left, top, side, side);
        QObject::connect(button, &ImageButton::activated, strip,
                         [run](int index) { run(Tool(index)); });
        buttons.insert(int(tool), button);
        // For a hidden button, left does not advance, so the next button takes the same spot.
        if (hidden && hidden(tool)) {
            button->hide();
            continue;
        }
        shown << tool;
        left += twipsToPixelsX(ButtonPitch, metrics);
    }
    return shown;
}

bool followKey(QTextEdit* text, EditorStatusBar* status, const QKeyEvent* key)
{
    // Only a bare Insert toggles; Shift+Insert and other modified presses pass on to the box.
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
        text->setOverwriteMode(!text->overwriteMode());
        status->setOverwrite(text->overwriteMode());
        return true;
    }
    // Lock keys are only noted and not used up, so the box still receives them.
    if (key->key() == Qt::Key_CapsLock || key->key() == Qt::Key_NumLock)
        status->lockKeyPressed(key->key());
    return false;
}

} // namespace EditorWindowParts
