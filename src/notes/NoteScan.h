#pragma once

#include "notes/NoteSearch.h"
#include "notes/NotesFile.h"

#include <QByteArray>
#include <QString>
#include <QStringMatcher>
#include <functional>
#include <vector>

// One search text with its options, made ready once for testing many notes.
// It gives the answers of NoteSearch::indexIn and NoteSearch::rtfContains;
// only the work done per note is less.
class NoteMatcher
{
public:
    NoteMatcher(const QString& what, SearchOptions options);

    // True when the visible text `text` holds the search text.
    bool inText(const QString& text) const;
    // True when the visible text of a note's RTF holds the search text.
    bool inRtf(const QByteArray& rtf) const;

    QString text() const { return m_what; }
    SearchOptions options() const { return m_options; }

private:
    QString m_what;
    SearchOptions m_options;
    QStringMatcher m_matcher;
};

// The text search's pass over the whole notes file: every record is read and
// its visible text searched; nothing is indexed or kept between searches.
namespace NoteScan {

// Every note whose visible text holds the search, in the order
// NotesFile::forEach visits them. The file is read on the calling thread
// while the notes already read are searched on the processor's other cores.
// `progress`, when given, runs on the calling thread now and then with the
// number of notes searched so far, so a window can show it and run its
// events there.
std::vector<NotesFile::Note> matching(const NotesFile& file, const NoteMatcher& matcher,
                                      const std::function<void(int searched)>& progress = {});

} // namespace NoteScan
