/*
 * Reads the list parts of RTF into the parser's state and works out which list a paragraph belongs
 * to. listWord switches a group into the list table, override table, \pn numbering or marker text,
 * and records list definitions, their levels, the \lsN overrides and the current \pn numbering.
 * closeListGroup runs as a group closes and stores the collected marker text or, for a finished
 * \pn group, the paragraph's numbering kind and level. listItem maps a paragraph's \lsN through
 * the overrides to a list definition's level format and otherwise falls back to its \pn numbering,
 * so it only finds definitions already read.
 */
#include "platform/richtext/RtfParser.h"

#include <algorithm>

// Lists: the list table with its overrides, the \pn numbering of a
// paragraph, and which list a paragraph is an item of.

namespace richtext {

namespace {

// maxLevels caps both the levels kept per list and every level number taken from the text;
// maxLists caps the list table's entries.
constexpr int maxLevels = 9;
constexpr int maxLists = 4096;

// Bullets differ only by their character: what word processors write for
// the hollow circle and the square (in Symbol, Wingdings, Courier or
// Unicode), and the filled disc for anything else.
RtfListKind bulletKind(const QString& marker)
{
    // The first character that names a circle or square decides; a marker with neither, or an
    // empty one, is a disc. For example, the marker "o" gives Circle.
    for (const QChar c : marker) {
        switch (c.unicode()) {
        case u'o':
        case 0x25CB:
        case 0x25E6:
        case 0xF06F:
            return RtfListKind::Circle;
        case 0x00A7:
        case 0x25A0:
        case 0x25AA:
        case 0x25FC:
        case 0x25FE:
        case 0xF0A7:
        case 0xF06E:
            return RtfListKind::Square;
        default:
            break;
        }
    }
    return RtfListKind::Disc;
}

} // namespace

void RtfParser::listWord(RtfWordInfo info, bool hasParam, int param)
{
    RtfGroupState& s = top();
    const int value = hasParam ? param : 0;
    // A destination is entered only from the expected enclosing one and while no group has passed
    // maxDepth; otherwise the whole group is Skipped. The marker buffer is cleared either way.
    const auto start = [&](RtfDestination from, RtfDestination to) {
        s.destination = s.destination == from && m_overflow == 0 ? to : RtfDestination::Skipped;
        m_marker.clear();
    };
    // Called at both \listid and \lsN, so the pair is stored whichever comes second. Nothing is
    // stored until both are known and the number is positive. A repeated number replaces the
    // earlier mapping.
    const auto commitOverride = [this] {
        if (m_overrideHasId && m_overrideNumber > 0)
            m_overrides.insert(m_overrideNumber, m_overrideId);
    };
    // The last list and its last level are the ones being defined. Words that need one are dropped
    // while none exists.
    List* const list = m_lists.isEmpty() ? nullptr : &m_lists.last();
    ListLevel* const level = list && !list->levels.isEmpty() ? &list->levels.last() : nullptr;
    switch (info.word) {
    case RtfWord::ListTable:
        start(RtfDestination::Text, RtfDestination::ListTable);
        return;
    case RtfWord::ListOverrideTable:
        start(RtfDestination::Text, RtfDestination::ListOverrides);
        return;
    case RtfWord::Numbering:
        start(RtfDestination::Text, RtfDestination::Numbering);
        m_numbering = Numbering{};
        return;
    case RtfWord::LevelText:
        start(RtfDestination::ListTable, RtfDestination::MarkerText);
        return;
    case RtfWord::NumberingText:
        start(RtfDestination::Numbering, RtfDestination::MarkerText);
        return;
    case RtfWord::List:
        // Past maxLists no list is added, so later list words change the last one kept.
        if (s.destination == RtfDestination::ListTable && m_lists.size() < maxLists)
            m_lists.append(List{});
        return;
    case RtfWord::ListLevel:
        if (s.destination == RtfDestination::ListTable && list && list->levels.size() < maxLevels)
            list->levels.append(ListLevel{});
        return;
    case RtfWord::LevelFormat:
        if (s.destination == RtfDestination::ListTable && level)
            level->format = value;
        return;
    case RtfWord::ListId:
        if (s.destination == RtfDestination::ListTable && list) {
            list->id = value;
            // A repeated \listid points to the later list.
            m_listIndex.insert(value, static_cast<int>(m_lists.size()) - 1);
        } else if (s.destination == RtfDestination::ListOverrides) {
            m_overrideId = value;
            m_overrideHasId = true;
            commitOverride();
        }
        return;
    case RtfWord::ListOverride:
        if (s.destination == RtfDestination::ListOverrides) {
            m_overrideHasId = false;
            m_overrideNumber = 0;
        }
        return;
    case RtfWord::ListNumber:
        if (s.destination == RtfDestination::Text) {
            // Zero or negative means no list; listItem only looks up positive numbers.
            s.para.listNumber = std::max(0, value);
        } else if (s.destination == RtfDestination::ListOverrides) {
            m_overrideNumber = value;
            commitOverride();
        }
        return;
    case RtfWord::ListLevelNumber:
        if (s.destination == RtfDestination::Text)
            s.para.listLevel = std::clamp(value, 0, maxLevels - 1);
        return;
    case RtfWord::NumberingStyle:
        if (s.destination != RtfDestination::Numbering)
            return;
        switch (info.character) {
        case NumberingBullet:
            m_numbering.bullet = true;
            break;
        case NumberingBody:
            m_numbering.numbered = true;
            m_numbering.level = 0;
            break;
        case NumberingContinue:
            m_numbering.continued = true;
            break;
        default:
            // Any other style word gives the list kind directly, from the word's character value.
            m_numbering.kind = static_cast<RtfListKind>(info.character);
            break;
        }
        return;
    case RtfWord::NumberingLevel:
        if (s.destination == RtfDestination::Numbering) {
            m_numbering.numbered = true;
            // \pnlvlN counts from 1, while levels count from 0. For example, \pnlvl3 gives level
            // 2, and \pnlvl0 is clamped to 0.
            m_numbering.level = std::clamp(value - 1, 0, maxLevels - 1);
        }
        return;
    default:
        return;
    }
}

void RtfParser::closeListGroup(const RtfGroupState& closed)
{
    RtfGroupState& s = top();
    // Marker text goes to the level being defined in the list table, or to the \pn numbering.
    if (closed.destination == RtfDestination::MarkerText) {
        if (s.destination == RtfDestination::ListTable && !m_lists.isEmpty() &&
            !m_lists.last().levels.isEmpty())
            m_lists.last().levels.last().marker = m_marker;
        else if (s.destination == RtfDestination::Numbering)
            m_numbering.marker = m_marker;
        return;
    }
    // Only a \pn group that closes back into body text sets the paragraph's numbering.
    if (closed.destination != RtfDestination::Numbering || s.destination != RtfDestination::Text)
        return;
    const Numbering& n = m_numbering;
    RtfListKind kind = RtfListKind::None;
    // The checks go in order: a continued \pn gives no kind, a bullet takes its kind from the
    // marker, then an explicit style, then plain numbering as Decimal.
    if (n.continued)
        kind = RtfListKind::None;
    else if (n.bullet)
        kind = bulletKind(n.marker);
    else if (n.kind != RtfListKind::None)
        kind = n.kind;
    else if (n.numbered)
        kind = RtfListKind::Decimal;
    s.para.numbering = kind;
    // Bullets always sit at level 0.
    s.para.numberingLevel = n.bullet ? 0 : n.level;
}

RtfListItem RtfParser::listItem(const RtfParaState& para) const
{
    // For example, \ls2\ilvl1 with override 2 naming \listid 7 takes list 7's second level. A
    // level past the defined ones uses the last.
    if (para.listNumber > 0) {
        const auto override = m_overrides.constFind(para.listNumber);
        const auto index = override == m_overrides.constEnd()
                               ? m_listIndex.constEnd()
                               : m_listIndex.constFind(override.value());
        if (index != m_listIndex.constEnd() && !m_lists.at(index.value()).levels.isEmpty()) {
            const QVector<ListLevel>& levels = m_lists.at(index.value()).levels;
            const ListLevel& level =
                levels.at(std::min(para.listLevel, static_cast<int>(levels.size()) - 1));
            RtfListKind kind = RtfListKind::Decimal;
            // Formats 1 to 4 map to the roman and alphabetic kinds, 23 to a bullet chosen by its
            // marker, and 255 to none; any other value is Decimal.
            switch (level.format) {
            case 1:
                kind = RtfListKind::UpperRoman;
                break;
            case 2:
                kind = RtfListKind::LowerRoman;
                break;
            case 3:
                kind = RtfListKind::UpperAlpha;
                break;
            case 4:
                kind = RtfListKind::LowerAlpha;
                break;
            case 23:
                kind = bulletKind(level.marker);
                break;
            case 255: // no marker at all
                kind = RtfListKind::None;
                break;
            default:
                break;
            }
            // A list-table level with no marker falls through to the paragraph's \pn numbering.
            if (kind != RtfListKind::None)
                return {kind, para.listLevel, para.listNumber};
        }
    }
    if (para.numbering != RtfListKind::None)
        return {para.numbering, para.numberingLevel, -static_cast<int>(para.numbering)};
    return {};
}

} // namespace richtext
