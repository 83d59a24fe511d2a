#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

// The three small code lists the person grows by typing (sales states,
// items, unit prices): one file each in the data folder, one quoted value a
// line, always 501 lines so older copies of the program read them too.
namespace CodeList {

inline constexpr int Lines = 501;

inline const char StatusFile[] = "status.dat";
inline const char ItemFile[] = "activit.dat";
inline const char RateFile[] = "rates.dat";

// Where a list lives: the data folder.
QString path(const QString& fileName);
// Every non-empty value, in file order; nothing for a missing file.
QStringList read(const QString& path);
// Writes the first 501 entries and pads with empty ones. The old file stays
// as it was when the new one can't be written whole.
bool write(const QString& path, const QStringList& entries);

// Adds the value at its place in the sorted list unless it is empty or
// listed already (exact comparison); true when it added.
bool addIfNew(QComboBox* box, const QString& value);
// Inserts at the sorted place, without looking for duplicates.
void insertSorted(QComboBox* box, const QString& value);
QStringList entries(const QComboBox* box);

} // namespace CodeList

// A sorted drop-down with free typing whose list is one code list: Enter
// and leaving the box add the typed value and write the file, Delete takes
// the shown value out of the list and the file, and every drop-down reads
// the file afresh.
class CodeListBox : public QComboBox
{
    Q_OBJECT
public:
    CodeListBox(const QString& fileName, QWidget* parent = nullptr);

    QString file() const { return CodeList::path(m_fileName); }
    // Empties the list and reads it again from the file.
    void reload();
    // AddIfNew with the box's text; writes the file when it added.
    void addTyped();

    void showPopup() override;

signals:
    // The text was committed (Enter or leaving the box).
    void committed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void save();

    QString m_fileName;
};
