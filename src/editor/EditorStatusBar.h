#pragma once

#include <QStatusBar>
#include <QTimer>
#include <array>

class QLabel;

// The full-screen editor's status bar: seven panels, Panel1 to Panel7 —
// the note's title, the date, the time, Caps Lock, Num Lock, insert or
// overwrite, and the selection's font.
class EditorStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit EditorStatusBar(QWidget* parent = nullptr);

    QLabel* panel(int number) const; // 1 to 7

    void setTitle(const QString& title);
    void setFontText(const QString& text);
    void setOverwrite(bool overwrite);
    // A lock key seen pressed: where the keyboard's lights cannot be read,
    // the state is followed from these.
    void lockKeyPressed(int key);

    // Time, date and lock keys, read again now (also every second).
    void refresh();

private:
    static void light(QLabel* panel, bool on);

    std::array<QLabel*, 7> m_panels{};
    QTimer m_timer;
    bool m_capsSeen = false;
    bool m_numSeen = false;
};
