#pragma once

#include "core/ToolButtons.h"
#include "editor/EditorCommands.h"
#include "editor/EditorHost.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointer>

class ChangeTracker;
class EditorStatusBar;
class ImageButton;
class QAction;
class QMenu;
class QMenuBar;
class QTextEdit;
namespace richtext {
class ProtectionGuard;
}

// The full-screen note editor: a fixed-size modal tool window over the main
// window with a button strip, the note's text and a status bar. It edits the
// note selected when it was opened and talks to the notes pane only through
// the host's callbacks; on closing it gives its text back to the pane, which
// then counts the note as changed.
//
// Child objectNames: EditorToolbar with Image<index> buttons, EditorText,
// StatusBar1 with Panel1-Panel7, the menus mFile and mEditor with the same
// item names as the main window's.
class Editor : public QDialog
{
    Q_OBJECT
public:
    Editor(const EditorHost& host, const QByteArray& rtf, QWidget* parent = nullptr);
    ~Editor() override;

    // Opens the editor modally over `parent` and returns when it is closed.
    static void edit(const EditorHost& host, const QByteArray& rtf, QWidget* parent);

    // The designed size of the window, in twips.
    static constexpr int DesignWidth = 9945;
    static constexpr int DesignHeight = 6270;

    QTextEdit* text() const { return m_text; }
    EditorCommands& commands() { return m_commands; }
    EditorStatusBar* statusPanels() const { return m_status; }
    QAction* action(const QString& objectName) const { return m_actions.value(objectName); }
    QMenu* editorMenu() const { return m_editorMenu; }
    // The strip's buttons by index, and their order left to right.
    ImageButton* button(Tool tool) const { return m_buttons.value(int(tool)); }
    const QList<Tool>& buttonOrder() const { return m_order; }

    // Button 40 and "Cancel Changes Since Last Save": the stored record
    // again, the unsaved-changes flag cleared.
    void reread();
    // "Save Your Edits Immediately": the text to the notes pane, which saves it.
    void handBack();
    // The font panel from the current selection.
    void showSelectionFont();

    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus(QMenuBar* bar);
    void buildToolbar(QWidget* strip);
    void runButton(Tool tool);
    void handBackIfChanged();
    QByteArray currentRtf() const;
    void loadRtf(const QByteArray& rtf);
    bool changed() const;
    void centreOverParent();

    EditorHost m_host;
    QTextEdit* m_text;
    EditorCommands m_commands;
    ChangeTracker* m_tracker = nullptr;
    QPointer<richtext::ProtectionGuard> m_guard;
    EditorStatusBar* m_status = nullptr;
    QMenu* m_editorMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    QMap<int, ImageButton*> m_buttons;
    QList<Tool> m_order;
    bool m_givenBack = false;
    bool m_placed = false;
};
