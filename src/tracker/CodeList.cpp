/*
 * Keeps lists of typed values in small files in the data folder, one quoted value per line, and an
 * editable combo box over such a file. The box reads its file again each time its list opens. When
 * Enter is pressed or focus leaves, it adds the typed value in sorted place and saves. On Delete,
 * it removes the item matching the typed text and saves again.
 */
#include "tracker/CodeList.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSaveFile>

namespace CodeList {

QString path(const QString& fileName)
{
    return QDir(AppPaths::dataFolder()).filePath(fileName);
}

QStringList read(const QString& path)
{
    QStringList values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // Both line endings are chopped, so CRLF and LF files read alike.
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only the outer quotes are the file's: a value that holds a quote
        // of its own comes back whole.
        if (line.size() >= 2 && line.startsWith(QLatin1Char('"')) &&
            line.endsWith(QLatin1Char('"')))
            line = line.mid(1, line.size() - 2);
        // Empty lines are dropped, including the "" padding that write() adds.
        if (!line.isEmpty())
            values << line;
    }
    return values;
}

bool write(const QString& path, const QStringList& entries)
{
    QByteArray text;
    // Always writes Lines lines: missing entries become "" and entries past Lines are not written.
    for (int i = 0; i < Lines; ++i) {
        text += '"';
        if (i < entries.size())
            text += entries.at(i).toUtf8();
        text += "\"\r\n";
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write abandons the save, leaving the old file as it was.
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QStringList entries(const QComboBox* box)
{
    QStringList values;
    for (int i = 0; i < box->count(); ++i)
        values << box->itemText(i);
    return values;
}

void insertSorted(QComboBox* box, const QString& value)
{
    int at = 0;
    // Ties go after equal items: with apple and Banana in the box, banana goes last.
    while (at < box->count() &&
           QString::compare(box->itemText(at), value, Qt::CaseInsensitive) <= 0)
        ++at;
    box->insertItem(at, value);
}

bool addIfNew(QComboBox* box, const QString& value)
{
    // Matching is case-sensitive, so ABC and abc can both be kept.
    if (value.isEmpty() || box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return false;
    // Inserting may change the shown text of an editable box; the person's
    // typing stays.
    const QString typed = box->currentText();
    insertSorted(box, value);
    if (box->isEditable())
        box->setEditText(typed);
    return true;
}

} // namespace CodeList

CodeListBox::CodeListBox(const QString& fileName, QWidget* parent)
    : QComboBox(parent), m_fileName(fileName)
{
    setEditable(true);
    // The box adds nothing itself; addTyped() inserts the value in sorted place and saves.
    setInsertPolicy(QComboBox::NoInsert);
    // A list of typed values must not complete the person's typing into
    // another value.
    setCompleter(nullptr);
}

void CodeListBox::reload()
{
    const QString typed = currentText();
    clear();
    for (const QString& value : CodeList::read(file()))
        CodeList::insertSorted(this, value);
    setEditText(typed);
}

void CodeListBox::addTyped()
{
    if (CodeList::addIfNew(this, currentText()))
        save();
}

void CodeListBox::save()
{
    CodeList::write(file(), CodeList::entries(this));
}

void CodeListBox::showPopup()
{
    // Read afresh so that values saved by another box using the same file appear.
    reload();
    QComboBox::showPopup();
}

void CodeListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        addTyped();
        // Sent even when nothing was added; the key is not passed on.
        emit committed();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        const int at = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0) {
            const QString typed = currentText();
            removeItem(at);
            setEditText(typed);
            save();
        }
    }
    // After an item is removed, Delete still goes on to the base class.
    QComboBox::keyPressEvent(event);
}

void CodeListBox::focusOutEvent(QFocusEvent* event)
{
    addTyped();
    emit committed();
    QComboBox::focusOutEvent(event);
}
