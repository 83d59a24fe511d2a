#include "editor/SpellCheck.h"

#include "core/MessageBox.h"
#include "platform/richtext/RichText.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <Sonnet/BackgroundChecker>
#include <Sonnet/Dialog>
#include <Sonnet/Speller>

Q_LOGGING_CATEGORY(lcSpellCheck, "kestrova.editor.spelling")

namespace {

QString& chosenLanguage()
{
    static QString language;
    return language;
}

// The dictionary to check with, or an invalid speller when there is none.
Sonnet::Speller findSpeller()
{
    if (!chosenLanguage().isEmpty())
        return Sonnet::Speller(chosenLanguage());
    Sonnet::Speller speller;
    if (speller.isValid())
        return speller;
    // The person's own choice names a dictionary that is not installed:
    // any installed one is better than none, English first.
    const QStringList installed = speller.availableLanguages();
    if (installed.contains(QStringLiteral("en_US")))
        return Sonnet::Speller(QStringLiteral("en_US"));
    if (!installed.isEmpty())
        return Sonnet::Speller(installed.first());
    return speller;
}

// The selection as the checker reads it: one character for each position of
// the document, so that a position in the checker's text is a position in
// the document counted from the selection's start.
QString plainRange(const QTextDocument* document, int from, int to)
{
    QString text;
    text.reserve(to - from);
    for (int at = from; at < to; ++at) {
        const QChar c = document->characterAt(at);
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            text += QLatin1Char('\n');
        else if (c == QChar::ObjectReplacementCharacter || c == QChar::Null)
            text += QLatin1Char(' ');
        else
            text += c;
    }
    return text;
}

// Keeps the document in step with the checker: each correction goes into
// the document at once, so a cancelled check keeps what was corrected.
class Corrector
{
public:
    Corrector(QTextDocument* document, int start) : m_document(document), m_start(start) {}

    void replace(const QString& word, int at, const QString& replacement)
    {
        const int from = m_start + at + m_shift;
        const int to = from + int(word.size());
        QTextCursor cursor(m_document);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        // The checker changes its own copy whatever happens here; when the
        // document keeps the word, later positions move by the difference.
        if (word.isEmpty() || to > m_document->characterCount() - 1 ||
            plainRange(m_document, from, to) != word || richtext::touchesProtected(cursor)) {
            qCDebug(lcSpellCheck) << "kept" << word << "at" << from;
            m_shift -= int(replacement.size() - word.size());
            return;
        }
        // The word's own format (that of its first character), not the one
        // before it: a bold word stays bold.
        QTextCursor first(m_document);
        first.setPosition(from + 1);
        const QTextCharFormat format = first.charFormat();
        cursor.beginEditBlock();
        cursor.insertText(replacement, format);
        cursor.endEditBlock();
    }

private:
    QTextDocument* m_document;
    int m_start;
    int m_shift = 0;
};

} // namespace

SpellCheck::SpellCheck(QTextEdit* edit, QWidget* dialogParent)
    : m_edit(edit), m_dialogParent(dialogParent), m_question(noteQuestion())
{}

QString SpellCheck::noteQuestion()
{
    return QStringLiteral("You are about to Spellcheck the entire note ... Are You Sure?");
}

QString SpellCheck::editorQuestion()
{
    return QStringLiteral("You are about to Spellcheck the entire ... Are You Sure?");
}

QString SpellCheck::questionHeading()
{
    return QStringLiteral("Spell Checking Using Microsoft Word");
}

void SpellCheck::setLanguage(const QString& language)
{
    chosenLanguage() = language;
}

QString SpellCheck::language()
{
    return chosenLanguage();
}

QString SpellCheck::noDictionaryMessage(const QString& language)
{
    const QString which = language.isEmpty() ? QStringLiteral("any language")
                                             : QStringLiteral("\"%1\"").arg(language);
    return QStringLiteral("No spelling dictionary for %1 could be found, so the spelling "
                          "cannot be checked.  Nothing was changed.\n\nInstall the hunspell "
                          "English dictionary (package hunspell-en-us) and try again.")
        .arg(which);
}

QWidget* SpellCheck::dialogParent() const
{
    if (m_dialogParent)
        return m_dialogParent;
    return m_edit ? m_edit->window() : nullptr;
}

SpellCheck::Outcome SpellCheck::run()
{
    if (!m_edit)
        return Outcome::Declined;
    QTextEdit* edit = m_edit;
    if (!edit->textCursor().hasSelection()) {
        ShowMessageBox(true, true, false, false, QStringLiteral("Word"), questionHeading(),
                       m_question);
        if (MessageBoxResult::answer() != QLatin1String("Yes"))
            return Outcome::Declined;
        edit->selectAll();
    }

    const Sonnet::Speller speller = findSpeller();
    if (!speller.isValid()) {
        qCWarning(lcSpellCheck) << "no dictionary for" << chosenLanguage();
        ShowMessageBox(false, false, false, true, QStringLiteral("Word"),
                       QStringLiteral("Spell Checking"), noDictionaryMessage(chosenLanguage()));
        return Outcome::NoDictionary;
    }

    edit->setFocus();
    const QTextCursor selection = edit->textCursor();
    const int start = selection.selectionStart();
    QTextDocument* document = edit->document();
    Corrector corrector(document, start);

    Sonnet::BackgroundChecker checker(speller);
    QPointer<Sonnet::Dialog> dialog = new Sonnet::Dialog(&checker, dialogParent());
    dialog->setObjectName(QStringLiteral("SpellingDialog"));
    QObject::connect(dialog, &Sonnet::Dialog::replace, dialog,
                     [&corrector](const QString& word, int at, const QString& replacement) {
                         corrector.replace(word, at, replacement);
                     });
    bool cancelled = false;
    QObject::connect(dialog, &Sonnet::Dialog::cancel, dialog, [&cancelled] { cancelled = true; });
    QEventLoop loop;
    bool finished = false;
    QObject::connect(dialog, &QDialog::finished, &loop, [&](int result) {
        finished = true;
        if (result == QDialog::Rejected)
            cancelled = true;
        loop.quit();
    });
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Sonnet's show() starts the checker; the window itself appears only at
    // the first unknown word, and never when there is none.
    dialog->setBuffer(plainRange(document, start, selection.selectionEnd()));
    dialog->show();
    if (!finished && dialog)
        loop.exec();
    delete dialog;
    return cancelled ? Outcome::Cancelled : Outcome::Finished;
}
