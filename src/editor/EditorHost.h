#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QTextEdit;

// What the full-screen editor needs of the notes pane that opened it. Unset
// callbacks do nothing (and answer empty or false).
struct EditorHost
{
    // The selected note's title, for the first status panel.
    std::function<QString()> noteTitle;
    // The stored record's text of the note being edited (re-reading).
    std::function<QByteArray()> storedRtf;
    // Puts the text into the note's box and saves the note.
    std::function<void(const QByteArray&)> handBack;
    // On closing: puts the text into the note's box, which marks it changed.
    std::function<void(const QByteArray&)> giveBack;
    // The one unsaved-changes flag shared with the notes pane.
    std::function<bool()> changed;
    std::function<void(bool)> setChanged;
    // Printing and spell checking of the editor's text.
    std::function<void(QTextEdit*)> print;
    std::function<void(QTextEdit*)> spellCheck;
};
