/*
 * Watches one text box through its textChanged signal and an event filter, and calls the
 * mark-changed callback for text changes, typed keys and focus entry. load() and the loading flag
 * keep changes the program makes itself from counting as edits. After a load, a counted change or
 * focus entry, the stored default font is merged into an empty document without touching the
 * document's modified flag.
 */
#include "editor/ChangeTracker.h"

#include "editor/DefaultFont.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTextDocument>
#include <QTextEdit>

ChangeTracker::ChangeTracker(QTextEdit* edit, std::function<void()> markChanged)
    : QObject(edit), m_edit(edit), m_target(edit), m_markChanged(std::move(markChanged))
{
    edit->installEventFilter(this);
    connect(edit, &QTextEdit::textChanged, this, &ChangeTracker::textChanged);
}

void ChangeTracker::load(const std::function<void()>& replace)
{
    // While m_replacing is set, every textChanged the replacement emits is ignored, however many
    // steps it takes; clearing m_loading afterwards keeps a later real edit from being swallowed.
    m_replacing = true;
    replace();
    m_replacing = false;
    m_loading = false;
    applyDefaultFontWhenEmpty();
}

void ChangeTracker::textChanged()
{
    if (m_replacing || !armed())
        return;
    // The single change after setLoading is consumed here without marking the note.
    if (m_loading)
        m_loading = false;
    else if (m_markChanged)
        m_markChanged();
    applyDefaultFontWhenEmpty();
}

void ChangeTracker::applyDefaultFontWhenEmpty()
{
    // The font to type in is no change of the text: a note only clicked
    // into must still count as unedited.
    QTextDocument* document = m_edit->document();
    if (document->isEmpty()) {
        const bool modified = document->isModified();
        DefaultFont::read().applyTo(m_edit);
        document->setModified(modified);
    }
}

bool ChangeTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target && armed()) {
        if (event->type() == QEvent::FocusIn) {
            if (m_onFocusIn)
                m_onFocusIn();
            applyDefaultFontWhenEmpty();
            if (m_markChanged)
                m_markChanged();
        } else if (event->type() == QEvent::KeyPress) {
            // Keys that type something; moving about is no change.
            if (!static_cast<QKeyEvent*>(event)->text().isEmpty() && m_markChanged)
                m_markChanged();
        }
    }
    return QObject::eventFilter(watched, event);
}
