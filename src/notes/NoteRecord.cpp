/*
 * Turns a note's contents into RTF bytes and back, and splits, joins and dates the title field.
 */
#include "notes/NoteRecord.h"

#include <QDate>

QByteArray NoteRecord::rtf() const
{
    // A character above 0xFF cannot be one byte, so such contents go out whole as UTF-8; otherwise
    // each character becomes one Latin-1 byte.
    for (const QChar c : contents)
        if (c.unicode() > 0xFF)
            return contents.toUtf8();
    return contents.toLatin1();
}

QString NoteRecord::contentsOf(const QByteArray& rtf)
{
    return QString::fromLatin1(rtf.constData(), rtf.size());
}

namespace NoteTitle {

QString titleOf(const QString& titleField)
{
    const int marker = titleField.indexOf(LinkMarker);
    return marker < 0 ? titleField : titleField.left(marker);
}

QString linksOf(const QString& titleField)
{
    const int marker = titleField.indexOf(LinkMarker);
    return marker < 0 ? QString() : titleField.mid(marker + LinkMarker.size());
}

QString join(const QString& title, const QString& links)
{
    return links.isEmpty() ? title : title + LinkMarker + links;
}

QString datePrefix(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("  ");
}

bool hasDatePrefix(const QString& title)
{
    return title.size() >= 8 && title.at(4) == QLatin1Char('/') && title.at(7) == QLatin1Char('/');
}

QString stripDatePrefix(const QString& title)
{
    // "yyyy/MM/dd  Call" becomes "Call": ten prefix characters plus two spaces.
    return hasDatePrefix(title) ? title.mid(12) : title;
}

} // namespace NoteTitle
