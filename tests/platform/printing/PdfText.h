/*
 * Runs poppler's command-line tools on a PDF and turns their text output into values that tests
 * can check. read() takes pdftotext's bounding-box output and matches page and word tags in
 * document order, so each word belongs to the most recent page tag. fonts() and pictures() parse
 * the listings of pdffonts and pdfimages, skipping their two header lines. run() starts a tool and
 * waits up to 60 seconds for it; on timeout it gives empty text, which the parsers turn into no
 * pages, no fonts or zero pictures. Callers check available() first and skip when a tool is
 * missing.
 */
#pragma once

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// What poppler's tools read from a PDF: the words with their boxes (in
// points from the page's top left corner), the fonts and the pictures.
namespace PdfText {

struct Word
{
    // -1 only in the value first() returns when nothing matches.
    int page = 0; // from 0
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // In points; for example yMin 100 and yMax 112 give 12. Tests compare two such heights as a
    // ratio of font sizes.
    double height() const { return yMax - yMin; }
};

struct Pages
{
    QList<QSizeF> sizes;
    QList<Word> words;

    int count() const { return sizes.size(); }
    // Keeps the order in which pdftotext listed the words.
    QList<Word> wordsOn(int page) const
    {
        QList<Word> found;
        for (const Word& word : words)
            if (word.page == page)
                found << word;
        return found;
    }
    QString textOf(int page) const
    {
        QStringList texts;
        for (const Word& word : wordsOn(page))
            texts << word.text;
        // Line breaks become single spaces, so a test can search for a phrase that spans words,
        // such as "Page 1 (Printed".
        return texts.join(QLatin1Char(' '));
    }
    // The first word with this text, or one with page -1.
    Word first(const QString& text, int page = -1) const
    {
        // Searches from the start of the document; a negative page means any page.
        for (const Word& word : words)
            if (word.text == text && (page < 0 || word.page == page))
                return word;
        // Apart from page -1, the returned Word has empty text and zero coordinates.
        Word none;
        none.page = -1;
        return none;
    }
};

inline bool available()
{
    // All three tools are needed; one missing one makes the whole check false.
    for (const char* tool : {"pdftotext", "pdffonts", "pdfimages"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // The program is started directly, without a shell. Only standard output is read, and the exit
    // code is not checked.
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline Pages read(const QString& pdf)
{
    // "-" sends the output to standard output, where run() collects it.
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    // Compiled once. The first branch captures a page's width and height. The second captures a
    // word's four coordinates and its text. Both depend on the attributes appearing in exactly
    // this order.
    static const QRegularExpression tag(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
        R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    Pages pages;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const auto match = it.next();
        // A non-empty first capture means the page branch matched, which starts a new page.
        if (!match.captured(1).isEmpty()) {
            pages.sizes << QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
            continue;
        }
        Word word;
        // Index of the last page tag seen, so the first page is 0; a word before any page tag
        // would get -1.
        word.page = pages.sizes.size() - 1;
        word.xMin = match.captured(3).toDouble();
        word.yMin = match.captured(4).toDouble();
        word.xMax = match.captured(5).toDouble();
        word.yMax = match.captured(6).toDouble();
        // Undoes the XML escapes in the word text, so for example "A &amp; B" compares as "A & B".
        word.text = match.captured(7)
                        .replace("&amp;", "&")
                        .replace("&lt;", "<")
                        .replace("&gt;", ">")
                        .replace("&quot;", "\"")
                        .replace("&apos;", "'");
        pages.words << word;
    }
    return pages;
}

// The names of the fonts the file uses, as pdffonts lists them.
inline QStringList fonts(const QString& pdf)
{
    QStringList names;
    // The first two lines are the column titles and a rule; each later line gives one font, whose
    // name is its first space-separated field.
    const QStringList lines = run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
    for (int i = 2; i < lines.size(); ++i)
        names << lines.at(i).section(' ', 0, 0);
    return names;
}

inline int pictures(const QString& pdf)
{
    const QStringList lines = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    // Every line after the two header lines is one picture; with no output at all, the count is
    // clamped to 0 rather than going negative.
    return std::max(0, int(lines.size()) - 2);
}

} // namespace PdfText
