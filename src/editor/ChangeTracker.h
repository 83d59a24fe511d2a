#pragma once

#include <QObject>
#include <functional>

class QTextEdit;

// Keeps the one unsaved-changes flag of a note's text box: a change of the
// text, a key typed and the focus entering the box all mark the note as
// changed, except the one change that follows the program replacing the text
// itself (the loading flag). A note whose text becomes empty, or that the
// focus enters empty, continues in the default font.
class ChangeTracker : public QObject
{
    Q_OBJECT
public:
    ChangeTracker(QTextEdit* edit, std::function<void()> markChanged);

    // Set just before the program itself replaces the text; the next change
    // only clears it.
    void setLoading(bool loading = true) { m_loading = loading; }
    bool isLoading() const { return m_loading; }

    // Replaces the text through `replace` (which may change the document in
    // many steps) without any of it being taken for an edit.
    void load(const std::function<void()>& replace);

    // Runs first when the focus enters the box (the protected-text probe,
    // highlighting a search).
    void setOnFocusIn(std::function<void()> action) { m_onFocusIn = std::move(action); }

    // Nothing is tracked while this answers false (the main window during
    // start-up). Unset: always tracked.
    void setArmed(std::function<bool()> armed) { m_armed = std::move(armed); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool armed() const { return !m_armed || m_armed(); }
    void textChanged();
    void applyDefaultFontWhenEmpty();

    QTextEdit* m_edit;
    // The box as the events name it; compared without touching the box,
    // which may be half destroyed when its last events arrive.
    const QObject* m_target;
    std::function<void()> m_markChanged;
    std::function<void()> m_onFocusIn;
    std::function<bool()> m_armed;
    bool m_loading = false;
    bool m_replacing = false;
};
