/*
 * Reads and edits the reminders (VALARM blocks) inside a calendar item's own component in its
 * file, rewriting only the lines it changes. locate reads the whole file, picks the item's part
 * and, within it, the first range without a RECURRENCE-ID, and breaks that range into Line records
 * that keep their original bytes. Component maps those lines to alarm spans by nesting depth.
 * readAlarms turns each span into an Alarm; acknowledgeAlarm and snoozeAlarm find the alarm again,
 * edit the line list and pass it to write, so every change is a fresh read, edit and save.
 */
#include "platform/outlook/Alarms.h"

#include "platform/outlook/Item.h"
#include "platform/outlook/ItemFile.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/VCard.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>
#include <optional>

namespace outlook {

namespace {

// A logical line of the item's component: its bytes exactly as read (folds
// and line break included), so that a line nobody changes goes back as it
// came; the parsed name is empty for a line that does not parse.
struct Line
{
    QByteArray raw;
    QString name;
    QList<VCardParam> params;
    QString value;

    // Returns the first parameter whose name matches key in any case, or an empty string when
    // there is none, so a test such as VALUE=DATE-TIME simply fails on a line without that
    // parameter.
    QString param(const QString& key) const
    {
        for (const VCardParam& p : params)
            if (p.name.compare(key, Qt::CaseInsensitive) == 0)
                return p.value;
        return {};
    }
};

// Splits at each '\n' and keeps the terminator with its line; a line starting with a space or tab
// continues the one before it, so "DESCRIPTION:a\r\n b\r\n" becomes one Line holding both. A
// continuation with nothing before it stands alone.
QList<Line> logicalLines(const QByteArray& block)
{
    QList<Line> lines;
    qsizetype pos = 0;
    while (pos < block.size()) {
        qsizetype end = block.indexOf('\n', pos);
        end = end < 0 ? block.size() : end + 1;
        const QByteArray physical = block.mid(pos, end - pos);
        const bool folded = physical.startsWith(' ') || physical.startsWith('\t');
        if (folded && !lines.isEmpty())
            lines.last().raw += physical;
        else
            lines.append({physical, {}, {}, {}});
        pos = end;
    }
    for (Line& line : lines) {
        const auto parsed = VCard::parseContentLines(line.raw);
        // Only a line that parses into exactly one content line gets a name; any other keeps an
        // empty name, so depth counting and lookups pass over it while its bytes are still written
        // back.
        if (parsed && parsed->size() == 1) {
            line.name = parsed->first().name;
            line.params = parsed->first().params;
            line.value = parsed->first().value;
        }
    }
    return lines;
}

// The line endings the block uses, for the lines written anew.
QByteArray lineEndOf(const QByteArray& block)
{
    // Judged by the first '\n' alone: CRLF when a '\r' comes right before it, '\n' otherwise,
    // including for a block with no line break. The lf > 0 test keeps at(lf - 1) inside the array.
    const qsizetype lf = block.indexOf('\n');
    return lf > 0 && block.at(lf - 1) == '\r' ? QByteArray("\r\n") : QByteArray("\n");
}

// Each CRLF in the serialized text, fold breaks included, becomes the block's ending, and a final
// break is added if missing; the parsed fields are filled in directly, so alarms() and find() see
// the line without parsing it again.
Line newLine(const QString& name, const QList<VCardParam>& params, const QString& value,
             const QByteArray& end)
{
    VCardLine line;
    line.name = name;
    line.params = params;
    line.value = value;
    QByteArray text = VCard::serializeLine(line, QStringLiteral("2.0"));
    if (end != "\r\n")
        text.replace("\r\n", end);
    if (!text.endsWith('\n'))
        text += end;
    return {text, name, params, value};
}

QString utcText(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QDateTime parseMoment(const QString& value)
{
    const QString text = value.trimmed();
    if (text.endsWith(QLatin1Char('Z'))) {
        const QDateTime written =
            QDateTime::fromString(text.left(text.size() - 1), QStringLiteral("yyyyMMdd'T'HHmmss"));
        return written.isValid() ? QDateTime(written.date(), written.time(), Qt::UTC) : QDateTime();
    }
    // Not what RFC 5545 allows for these two properties, but a floating
    // time is plainly meant as the local one.
    return QDateTime::fromString(text, QStringLiteral("yyyyMMdd'T'HHmmss")).toUTC();
}

// Reads a duration, case-insensitively, into days (a week counting seven) and seconds, with the
// sign applied to both: "-PT15M" gives 0 days and -900 seconds, "P1DT2H" gives 1 day and 7200
// seconds. On false, days and seconds are left alone.
bool parseDuration(const QString& text, int& days, qint64& seconds)
{
    static const QRegularExpression form(QStringLiteral(
        "^([+-])?P(?:(\\d+)W)?(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)S)?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed().toUpper());
    // The pattern alone accepts "P", "PT" and "-P", which name no amount; the length test turns
    // those away.
    if (!m.hasMatch() || text.trimmed().size() < 3)
        return false;
    const int sign = m.captured(1) == QLatin1String("-") ? -1 : 1;
    days = sign * (m.captured(2).toInt() * 7 + m.captured(3).toInt());
    seconds = sign * (m.captured(4).toLongLong() * 3600 + m.captured(5).toLongLong() * 60 +
                      m.captured(6).toLongLong());
    return true;
}

struct Span
{
    int begin, end; // line indices of BEGIN:VALARM and END:VALARM
};

// The item's own component in its file, taken apart into lines.
struct Component
{
    QByteArray data; // the whole file
    qsizetype start = 0, end = 0;
    QByteArray lineEnd;
    QList<Line> lines;

    // Depth 1 is the component itself, so a VALARM counts only at depth 2, directly inside it;
    // depth-- == 2 tests the depth before the END closes it. An alarm with no END is left out.
    QList<Span> alarms() const
    {
        QList<Span> spans;
        int depth = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const Line& line = lines.at(i);
            if (line.name == QLatin1String("BEGIN")) {
                if (++depth == 2 && line.value.trimmed().toUpper() == QLatin1String("VALARM"))
                    spans.append({i, -1});
            } else if (line.name == QLatin1String("END")) {
                if (depth-- == 2 && !spans.isEmpty() && spans.last().end < 0)
                    spans.last().end = i;
            }
        }
        if (!spans.isEmpty() && spans.last().end < 0)
            spans.removeLast();
        return spans;
    }

    // The first line called name directly inside the alarm, or -1.
    int find(const Span& span, const QString& name) const
    {
        int depth = 0;
        for (int i = span.begin + 1; i < span.end; ++i) {
            const Line& line = lines.at(i);
            if (line.name == QLatin1String("BEGIN"))
                ++depth;
            else if (line.name == QLatin1String("END"))
                --depth;
            else if (depth == 0 && line.name == name)
                return i;
        }
        return -1;
    }

    QString text(const Span& span, const QString& name) const
    {
        const int i = find(span, name);
        return i < 0 ? QString() : lines.at(i).value;
    }

    std::optional<Span> byUid(const QString& uid) const
    {
        for (const Span& span : alarms())
            if (!uid.isEmpty() && text(span, QStringLiteral("UID")).trimmed() == uid)
                return span;
        return std::nullopt;
    }

    // Overwrites an existing ACKNOWLEDGED line or inserts one just before END:VALARM; an insertion
    // moves every later line down by one, so spans taken earlier go stale.
    void setAcknowledged(const Span& span, const QDateTime& when)
    {
        const Line line = newLine(QStringLiteral("ACKNOWLEDGED"), {}, utcText(when), lineEnd);
        const int i = find(span, QStringLiteral("ACKNOWLEDGED"));
        if (i >= 0)
            lines[i] = line;
        else
            lines.insert(span.end, line);
    }

    void remove(const Span& span)
    {
        for (int i = span.end; i >= span.begin; --i)
            lines.removeAt(i);
    }

    QByteArray bytes() const
    {
        QByteArray out;
        for (const Line& line : lines)
            out += line.raw;
        return out;
    }
};

QByteArray readFile(const Item& item)
{
    QFile file(item.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw OutlookError(
            QStringLiteral("Cannot read \"%1\": %2").arg(item.filePath(), file.errorString()),
            file.exists() ? OutlookError::Reason::Failed : OutlookError::Reason::ChangedElsewhere);
    return file.readAll();
}

Component locate(const Item& item)
{
    Component c;
    c.data = readFile(item);
    const QList<FilePart> parts = splitParts(c.data, FileForm::Calendar);
    for (const FilePart& part : parts) {
        // The part whose UID is the item's; an item without a UID takes the file's part only when
        // the file holds exactly one.
        if (part.uid != item.uid() && !(parts.size() == 1 && item.uid().isEmpty()))
            continue;
        for (const auto& range : part.ranges) {
            const QByteArray block = c.data.mid(range.first, range.second - range.first);
            QList<Line> lines = logicalLines(block);
            bool moved = false;
            int depth = 0;
            // A RECURRENCE-ID directly on the component marks a moved occurrence, so the first
            // range without one is the series whose alarms are meant.
            for (const Line& line : lines) {
                if (line.name == QLatin1String("BEGIN"))
                    ++depth;
                else if (line.name == QLatin1String("END"))
                    --depth;
                else if (depth == 1 && line.name == QLatin1String("RECURRENCE-ID"))
                    moved = true;
            }
            if (moved)
                continue;
            c.start = range.first;
            c.end = range.second;
            c.lineEnd = lineEndOf(block);
            c.lines = std::move(lines);
            return c;
        }
    }
    throw OutlookError(QStringLiteral("The item is no longer in \"%1\".").arg(item.filePath()),
                       OutlookError::Reason::ChangedElsewhere);
}

// The alarm as it was read: by its UID, or else by its place and its trigger.
Span find(const Component& c, const Alarm& alarm, const QString& path)
{
    // With a UID the alarm is found by it alone, with no fall-back to its place. Without one, the
    // alarm at the same index must still have a TRIGGER line byte for byte as read, so even a
    // refolded trigger counts as changed.
    if (!alarm.uid.isEmpty()) {
        if (const auto span = c.byUid(alarm.uid))
            return *span;
    } else {
        const QList<Span> spans = c.alarms();
        if (alarm.index < spans.size()) {
            const int t = c.find(spans.at(alarm.index), QStringLiteral("TRIGGER"));
            if (t >= 0 && c.lines.at(t).raw == alarm.trigger)
                return spans.at(alarm.index);
        }
    }
    throw OutlookError(
        QStringLiteral("The reminder changed in \"%1\" since it was read.").arg(path),
        OutlookError::Reason::ChangedElsewhere);
}

void write(const Item& item, const Component& c)
{
    // Bytes before and after the component stay as read. QSaveFile writes beside the file and
    // replaces it only on commit, so a failed save leaves the old file in place.
    const QByteArray updated = c.data.left(c.start) + c.bytes() + c.data.mid(c.end);
    QSaveFile file(item.filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(updated) < 0 || !file.commit())
        throw OutlookError(
            QStringLiteral("Cannot save \"%1\": %2").arg(item.filePath(), file.errorString()));
}

} // namespace

bool Alarm::remindsPerson() const
{
    return action.isEmpty() || action == QLatin1String("DISPLAY") ||
           action == QLatin1String("AUDIO");
}

QDateTime Alarm::fireTime(const QDateTime& anchorTime) const
{
    // An absolute alarm ignores anchorTime; a relative one needs a valid anchor. Days go in before
    // seconds: offsetDays -1 and offsetSeconds -900 on an anchor at 09:00 give 08:45 the day
    // before, keeping the wall-clock time across daylight saving.
    if (anchor == Anchor::Absolute)
        return at;
    if (!anchorTime.isValid())
        return {};
    return anchorTime.addDays(offsetDays).addSecs(offsetSeconds);
}

QList<Alarm> readAlarms(const Item& item)
{
    const Component c = locate(item);
    QList<Alarm> alarms;
    const QList<Span> spans = c.alarms();
    // n counts every span, including those skipped below for an unreadable trigger, so
    // Alarm::index stays the position in alarms() that find() checks.
    for (int n = 0; n < spans.size(); ++n) {
        const Span& span = spans.at(n);
        const int t = c.find(span, QStringLiteral("TRIGGER"));
        if (t < 0)
            continue;
        const Line& trigger = c.lines.at(t);
        Alarm alarm;
        alarm.index = n;
        alarm.trigger = trigger.raw;
        if (trigger.param(QStringLiteral("VALUE"))
                .compare(QLatin1String("DATE-TIME"), Qt::CaseInsensitive) == 0) {
            alarm.anchor = Alarm::Anchor::Absolute;
            alarm.at = parseMoment(trigger.value);
            if (!alarm.at.isValid())
                continue;
        } else {
            if (!parseDuration(trigger.value, alarm.offsetDays, alarm.offsetSeconds))
                continue;
            alarm.anchor = trigger.param(QStringLiteral("RELATED"))
                                       .compare(QLatin1String("END"), Qt::CaseInsensitive) == 0
                               ? Alarm::Anchor::End
                               : Alarm::Anchor::Start;
        }
        alarm.uid = c.text(span, QStringLiteral("UID")).trimmed();
        alarm.action = c.text(span, QStringLiteral("ACTION")).trimmed().toUpper();
        alarm.description = VCard::unescape(c.text(span, QStringLiteral("DESCRIPTION")));
        const QString acknowledged = c.text(span, QStringLiteral("ACKNOWLEDGED"));
        if (!acknowledged.isEmpty())
            alarm.acknowledged = parseMoment(acknowledged);
        // Only the first RELATED-TO line is looked at, and only with RELTYPE=SNOOZE does it make
        // the alarm a snooze.
        const int related = c.find(span, QStringLiteral("RELATED-TO"));
        if (related >= 0 && c.lines.at(related)
                                    .param(QStringLiteral("RELTYPE"))
                                    .compare(QLatin1String("SNOOZE"), Qt::CaseInsensitive) == 0)
            alarm.snoozes = c.lines.at(related).value.trimmed();
        alarms.append(alarm);
    }
    return alarms;
}

void acknowledgeAlarm(const Item& item, const Alarm& alarm, const QDateTime& when)
{
    Component c = locate(item);
    const Span span = find(c, alarm, item.filePath());
    // Dismissing a snooze removes it and acknowledges the alarm it repeats, looked up afresh by
    // UID because the removal moved the lines; when that alarm is gone, only the removal is saved.
    if (alarm.isSnooze()) {
        c.remove(span);
        if (const auto original = c.byUid(alarm.snoozes))
            c.setAcknowledged(*original, when);
    } else {
        c.setAcknowledged(span, when);
    }
    write(item, c);
}

void snoozeAlarm(const Item& item, const Alarm& alarm, const QDateTime& when,
                 const QDateTime& until)
{
    Component c = locate(item);
    const Span span = find(c, alarm, item.filePath());
    QString originalUid = alarm.snoozes;
    // For a snooze the original is the alarm it repeats; for any other alarm it is the alarm
    // itself, which gets a new UID line right after its BEGIN when it has none. Either edit moves
    // lines, hence the lookup by UID below.
    if (alarm.isSnooze()) {
        c.remove(span);
    } else {
        originalUid = alarm.uid;
        if (originalUid.isEmpty()) {
            originalUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            c.lines.insert(span.begin + 1,
                           newLine(QStringLiteral("UID"), {}, originalUid, c.lineEnd));
        }
    }
    if (const auto original = c.byUid(originalUid))
        c.setAcknowledged(*original, when);

    const QString description =
        alarm.description.isEmpty() ? QStringLiteral("Reminder") : alarm.description;
    const QList<Line> snooze{
        newLine(QStringLiteral("BEGIN"), {}, QStringLiteral("VALARM"), c.lineEnd),
        newLine(QStringLiteral("UID"), {}, QUuid::createUuid().toString(QUuid::WithoutBraces),
                c.lineEnd),
        newLine(QStringLiteral("TRIGGER"), {{QStringLiteral("VALUE"), QStringLiteral("DATE-TIME")}},
                utcText(until), c.lineEnd),
        newLine(QStringLiteral("RELATED-TO"),
                {{QStringLiteral("RELTYPE"), QStringLiteral("SNOOZE")}}, originalUid, c.lineEnd),
        newLine(QStringLiteral("ACTION"), {},
                alarm.action.isEmpty() ? QStringLiteral("DISPLAY") : alarm.action, c.lineEnd),
        newLine(QStringLiteral("DESCRIPTION"), {}, VCard::escape(description), c.lineEnd),
        newLine(QStringLiteral("END"), {}, QStringLiteral("VALARM"), c.lineEnd),
    };
    // Before the component's own END line.
    int at = int(c.lines.size());
    // Walks back past trailing lines not named END to the last END, then inserts at its index.
    // With END:VALARM at k and END:VEVENT at k+1 as the last line, at goes from k+2 to k+1, after
    // the old alarms. Without any END, at ends at 0.
    while (at > 0 && c.lines.at(at - 1).name != QLatin1String("END"))
        --at;
    at = qMax(0, at - 1);
    for (int i = 0; i < snooze.size(); ++i)
        c.lines.insert(at + i, snooze.at(i));
    write(item, c);
}

} // namespace outlook
