/*
 * Keeps named controls in step with the window's size through a fixed table of rules, each moving
 * or sizing one dimension of one control by the window's width change, half of it, or its height
 * change, or by copying another control's value. remember must come first: it stores the window
 * size and each rule's current value, read through the caller's getter. Each apply then works out
 * the change since the last stored size, runs every rule in table order through the caller's
 * setter, and keeps what the setter returns as the base for the next call.
 */
#include "frame/ResizeRules.h"

const std::vector<ResizeRules::Rule>& ResizeRules::table()
{
    using D = Dim;
    using B = By;
    // Order matters: a Follow rule reads its leader's value as already updated in the same pass,
    // so the leader's rule must come earlier in the table, as ContactsFrame does before DBFrame
    // and TasksFrame before CalFrame.
    static const std::vector<Rule> rules = {
        // Widen with the window.
        {QStringLiteral("Picture1"), D::Width, B::Width, {}},
        {QStringLiteral("ContactsFrame"), D::Width, B::Width, {}},
        {QStringLiteral("DBFrame"), D::Width, B::Follow, QStringLiteral("ContactsFrame")},
        {QStringLiteral("RecordText"), D::Width, B::Width, {}},
        {QStringLiteral("Toolbar1"), D::Width, B::Width, {}},
        {QStringLiteral("CalFrame"), D::Width, B::Width, {}},
        {QStringLiteral("CalEntryList"), D::Width, B::Width, {}},
        {QStringLiteral("Picture6"), D::Width, B::Width, {}},
        {QStringLiteral("eMailAddress"), D::Width, B::Width, {}},
        {QStringLiteral("txtJobTitle"), D::Width, B::Width, {}},
        // Move right with the window's right edge.
        {QStringLiteral("Image0"), D::Left, B::Width, {}},
        {QStringLiteral("CalDate"), D::Left, B::Width, {}},
        {QStringLiteral("lblCalDate"), D::Left, B::Width, {}},
        {QStringLiteral("cmdDial0"), D::Left, B::Width, {}},
        {QStringLiteral("cmdDial1"), D::Left, B::Width, {}},
        // The phone boxes share the extra width between two columns.
        {QStringLiteral("HomePhone"), D::Width, B::HalfWidth, {}},
        {QStringLiteral("CellPhone"), D::Width, B::HalfWidth, {}},
        {QStringLiteral("BusinessPhone"), D::Width, B::HalfWidth, {}},
        {QStringLiteral("BusinessTwo"), D::Width, B::HalfWidth, {}},
        {QStringLiteral("BusinessPhone"), D::Left, B::HalfWidth, {}},
        {QStringLiteral("BusinessTwo"), D::Left, B::HalfWidth, {}},
        {QStringLiteral("BPLbl"), D::Left, B::HalfWidth, {}},
        {QStringLiteral("FPLBL"), D::Left, B::HalfWidth, {}},
        {QStringLiteral("cmdDial2"), D::Left, B::HalfWidth, {}},
        {QStringLiteral("cmdDial3"), D::Left, B::HalfWidth, {}},
        // Grow downwards.
        {QStringLiteral("TasksFrame"), D::Top, B::Height, {}},
        {QStringLiteral("CalFrame"), D::Top, B::Follow, QStringLiteral("TasksFrame")},
        {QStringLiteral("DBFrame"), D::Height, B::Height, {}},
        {QStringLiteral("EntryList"), D::Height, B::Height, {}},
        {QStringLiteral("RecordText"), D::Height, B::Height, {}},
    };
    return rules;
}

// The key is the control name, a dot and the Dim's numeric value, so one control can carry several
// rules, such as BusinessPhone's width and left, without their values colliding.
QString ResizeRules::slot(const QString& control, Dim dim)
{
    return control + QLatin1Char('.') + QString::number(static_cast<int>(dim));
}

int ResizeRules::remembered(const QString& control, Dim dim) const
{
    return m_values.value(slot(control, dim));
}

// Clears earlier values and resets the base size, so the next apply measures changes from this
// width and height.
void ResizeRules::remember(int width, int height, const Getter& get)
{
    m_lastWidth = width;
    m_lastHeight = height;
    m_values.clear();
    for (const Rule& rule : table())
        m_values.insert(slot(rule.control, rule.dim), get(rule.control, rule.dim));
}

void ResizeRules::apply(int newWidth, int newHeight, const Setter& set)
{
    // The changes are relative to the size from the last remember or apply, not to the designed
    // size.
    const int dw = newWidth - m_lastWidth;
    const int dh = newHeight - m_lastHeight;
    m_lastWidth = newWidth;
    m_lastHeight = newHeight;
    for (const Rule& rule : table()) {
        const QString key = slot(rule.control, rule.dim);
        int value = m_values.value(key);
        switch (rule.by) {
        case By::Width:
            value += dw;
            break;
        case By::HalfWidth:
            // Integer division rounds toward zero: a 7-pixel change gives 3 and a -7 change gives
            // -3.
            value += dw / 2;
            break;
        case By::Height:
            value += dh;
            break;
        case By::Follow:
            // Takes the leader's stored value for the same dimension, which in this pass is the
            // value its own rule has already set.
            value = m_values.value(slot(rule.leader, rule.dim));
            break;
        }
        // The setter's return value, not the computed one, becomes the new base, so a control that
        // limits its own size keeps the value it actually took.
        m_values.insert(key, set(rule.control, rule.dim, value));
    }
}
