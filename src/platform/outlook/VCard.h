#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace outlook {

// A vCard kept line by line. Lines the program never changes are written back
// byte for byte, so that properties, parameters and groups that other programs
// put into a card survive our saves. Only lines we change are serialised anew.
struct VCardParam
{
    QString name; // upper case; bare vCard 2.1 types become TYPE
    QString value;
};

struct VCardLine
{
    QString group;
    QString name; // upper case
    QList<VCardParam> params;
    QString value;  // transfer encoding and charset undone, text escapes kept
    QByteArray raw; // the line as read, folding included; empty once changed

    QStringList types() const; // lower case, from every TYPE parameter
    QString param(const QString& name) const;
    void setParam(const QString& name, const QString& value);
    void removeParam(const QString& name);
};

class VCard
{
public:
    // Reads the first card of data; nothing when data holds no well-formed card.
    static std::optional<VCard> parse(const QByteArray& data);
    static VCard create(const QString& uid);

    QByteArray serialize() const;

    QString version() const { return m_version; }
    // Every change goes through the members that are not const, and counts.
    QList<VCardLine>& lines()
    {
        ++m_revision;
        return m_lines;
    }
    const QList<VCardLine>& lines() const { return m_lines; }

    int indexOf(const QString& name, int from = 0) const;
    // The unescaped text of the first line called name.
    QString text(const QString& name) const;
    // Changes (or adds, or with an empty text removes) the first line called name.
    void setText(const QString& name, const QString& text);
    // Changes the value of line i; an unchanged value keeps the line as read.
    void setValue(int i, const QString& escapedValue);
    void append(VCardLine line)
    {
        ++m_revision;
        m_lines.append(std::move(line));
    }
    void removeAt(int i)
    {
        ++m_revision;
        m_lines.removeAt(i);
    }
    // Changes with every change of the card (readers cache what they derive by it).
    quint64 revision() const { return m_revision; }

    // iCalendar shares the content-line grammar: every line of data, BEGIN and
    // END included; nothing when a line cannot be parsed.
    static std::optional<QList<VCardLine>> parseContentLines(const QByteArray& data);
    // A line as read, or serialised anew (folded; 2.1 in its own style) once changed.
    static QByteArray serializeLine(const VCardLine& line, const QString& version);

    static QString escape(const QString& text);
    static QString unescape(const QString& value);
    // Splits a structured value (N, ADR, ORG) on unescaped semicolons and unescapes each part.
    static QStringList components(const QString& value);
    static QString joinComponents(const QStringList& parts);

private:
    QString m_version;
    QByteArray m_begin, m_end;
    QList<VCardLine> m_lines; // between BEGIN and END, VERSION included
    quint64 m_revision = 0;
};

} // namespace outlook
