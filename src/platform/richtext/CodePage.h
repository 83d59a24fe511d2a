#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

class QTextCodec;

namespace richtext {

// An 8-bit (or, for the East Asian ones, multi-byte) Windows code page as
// RTF names it in \ansicpgN, \cpgN or through a font's \fcharsetN. Single-byte
// pages decode through a table, which keeps the text scanner fast; the
// multi-byte ones go through their QTextCodec.
class CodePage
{
public:
    // The code page for a number; unknown numbers give cp1252. The objects
    // live for the whole process and may be shared between threads.
    static const CodePage* forNumber(int number);
    static const CodePage* windows1252() { return forNumber(1252); }
    // The code page of an RTF \fcharsetN, or 0 when the charset means
    // "the document's code page".
    static int numberForCharset(int charset);

    int number() const { return m_number; }
    bool isMultiByte() const { return m_codec != nullptr; }
    QChar decode(unsigned char byte) const { return m_table[byte]; }
    QString decode(const QByteArray& bytes) const;

    // The cp1252 byte for a character, or 0 when cp1252 has none.
    static unsigned char encode1252(QChar c);

private:
    explicit CodePage(int number);

    int m_number;
    QTextCodec* m_codec = nullptr;
    QChar m_table[256];
};

// What a character read from outside becomes in a document: control
// characters other than the tab vanish, and the characters QTextDocument
// keeps for its own structure (frame markers, the object replacement
// character) and non-characters become U+FFFD, so that no input can forge
// a frame or an image. 0 means dropped.
inline char16_t documentChar(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' ? c : 0;
    if (c >= 0x7F && c < 0xA0)
        return 0;
    if (c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC || c == 0xFFFE || c == 0xFFFF)
        return 0xFFFD;
    return c;
}

// Bytes that are not RTF, as text: UTF-8 when they are valid UTF-8, else
// cp1252; NULs and other control characters dropped and every line ending
// made "\n".
QString plainTextFromBytes(const QByteArray& bytes);
// The same cleaning for text that is already decoded.
QString cleanPlainText(const QString& text);

} // namespace richtext
