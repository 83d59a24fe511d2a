/*
 * Generates demo notes into a NotesFile. For each note, fill draws an owner and a topic and builds
 * the placeholder values that sentence puts into canned phrases. It then picks a creation moment
 * within 400 days before today, makes a title, and writes an RTF body under a key the file does
 * not yet hold. One flush follows all the writes. fill answers the number written, 0 when there
 * are no owners or the count is not positive, and -1 on a failed write or flush.
 */
#include "notes/DemoNotes.h"

#include "notes/NotesFile.h"
#include "platform/outlook/demo/DemoRandom.h"
#include "platform/outlook/demo/DemoText.h"
#include "platform/outlook/demo/DemoWords.h"

#include <QDateTime>

namespace DemoNotes {

namespace {

namespace w = demo::words;

// RTF of a text: the characters that RTF reserves escaped, anything beyond
// ASCII as \uN with a "?" for readers that cannot show it.
QString escapedRtf(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            out += QLatin1Char('\\') + QString(c);
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}

QString sentence(demo::Random& random, const demo::Placeholders& values)
{
    static const char* const openers[] = {
        "Spoke with {given} about {topic}.",
        "{person} asked for a revised quote on {topic}.",
        "Follow up next week: {company} is reviewing {topic}.",
        "Met {given} in {city}; good interest in {topic}.",
        "{given} prefers calls in the morning.",
        "Sent the brochure on {topic} to {person}.",
        "Budget for {topic} is approved at {company}.",
        "{person} will be out of the office until Monday.",
    };
    QString text = demo::fill(random.pick(std::span<const char* const>(openers)), values);
    // Half of the sentences gain a second phrase from the contact-notes list.
    if (random.percent(50))
        text += QLatin1Char(' ') + demo::fill(random.pick(w::contactNotes), values);
    return text;
}

QString noteRtf(demo::Random& random, const demo::Placeholders& values)
{
    // Font 0 is Arial and font 1 is Times New Roman. The colour table opens with an empty auto
    // entry, so \cf2 is red 192,0,0 and \cf0 is the default. Sizes count half-points, so \fs20 is
    // 10 points.
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman "
        "Times New Roman;}}{\\colortbl ;\\red0\\green0\\blue0;\\red192\\green0\\blue0;"
        "\\red0\\green0\\blue160;}\\f0\\fs20 ");
    const int paragraphs = random.between(2, 6);
    for (int p = 0; p < paragraphs; ++p) {
        const int style = random.below(6);
        QString text = escapedRtf(sentence(random, values));
        if (random.percent(60))
            text += QLatin1Char(' ') + escapedRtf(sentence(random, values));
        // Each paragraph gets one style, closed within it: bold, italic, red, the larger serif
        // font or a leading tab. Any other value leaves the paragraph plain.
        switch (style) {
        case 0:
            rtf += QStringLiteral("\\b ") + text + QStringLiteral("\\b0");
            break;
        case 1:
            rtf += QStringLiteral("\\i ") + text + QStringLiteral("\\i0");
            break;
        case 2:
            rtf += QStringLiteral("\\cf2 ") + text + QStringLiteral("\\cf0");
            break;
        case 3:
            rtf += QStringLiteral("\\f1\\fs24 ") + text + QStringLiteral("\\f0\\fs20");
            break;
        case 4:
            rtf += QStringLiteral("\\tab ") + text;
            break;
        default:
            rtf += text;
        }
        rtf += QStringLiteral("\\par\n");
    }
    rtf += QLatin1Char('}');
    return rtf;
}

} // namespace

int fill(NotesFile& file, const std::vector<Owner>& owners, int count, quint64 seed,
         const QDate& today)
{
    if (owners.empty() || count <= 0)
        return 0;
    int written = 0;
    for (int n = 0; n < count; ++n) {
        // The generator is rebuilt for each note from the seed and the note's index alone.
        demo::Random random(seed, 0x4e4f5445 /* notes */, quint64(n));
        const Owner& owner = owners[size_t(random.below(int(owners.size())))];
        const QString topic = w::text(random.pick(w::topics));
        // fileAs is read as "last, given": "Smith, Anna" gives the given name Anna and the person
        // Anna Smith.
        const QString given = owner.fileAs.section(QLatin1Char(','), 1).trimmed();
        const demo::Placeholders values{
            owner.fileAs.section(QLatin1Char(','), 1).trimmed() + QLatin1Char(' ') +
                owner.fileAs.section(QLatin1Char(','), 0, 0),
            given.isEmpty() ? owner.fileAs : given,
            owner.company.isEmpty() ? QStringLiteral("their office") : owner.company, topic,
            w::text(random.pick(w::cities).name)};

        const QDateTime created(today.addDays(-random.between(0, 400)),
                                QTime(random.between(8, 17), random.below(60), random.below(60)));
        QString title = topic.left(1).toUpper() + topic.mid(1);
        if (random.percent(40))
            title = created.date().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("  ") +
                    title;
        // Notes made at the same moment share a base key, so a suffix counting up from 2 is added
        // until the file holds no such key.
        const QString base = NotesFile::keyForMoment(created);
        QString key = base;
        for (int k = 2; file.contains(key); ++k)
            key = base + QStringLiteral(" #") + QString::number(k);
        // A failed write ends the run at once, without a flush.
        if (file.write(
                key,
                {owner.contactKey, owner.company, owner.fileAs, title, noteRtf(random, values)},
                false) != records::Ok)
            return -1;
        ++written;
    }
    if (file.flush() != records::Ok)
        return -1;
    return written;
}

} // namespace DemoNotes
