#include "core/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVariant>
#include <climits>

namespace {

// The name this helper gave a widget, so that a later change of the words it
// came from can replace it, while a name the code set stays untouched.
constexpr char DerivedProperty[] = "kestrovaDerivedAccessibleName";

QString readable(const QString& text)
{
    QString plain =
        Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // "&File" shows as "File"; "&&" is one ampersand.
    QString result;
    result.reserve(plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain.at(i) == QLatin1Char('&') && i + 1 < plain.size())
            ++i;
        else if (plain.at(i) == QLatin1Char('&'))
            continue;
        result += plain.at(i);
    }
    return result.simplified();
}

QString caption(const QWidget* widget)
{
    if (widget->isWindow())
        return widget->windowTitle();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    if (const auto* menu = qobject_cast<const QMenu*>(widget))
        return menu->title();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return {};
}

QString buddyText(const QWidget* widget)
{
    const QList<QLabel*> labels = widget->window()->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (label->buddy() == widget)
            return label->text();
    }
    return {};
}

// The words a window shows as a control's caption without pointing at it:
// a label or a check box just above it (at most a line away, overlapping it
// sideways) or just to its left on the same row, nearest first.
QString adjacentCaption(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return {};
    const QRect mine = widget->geometry();
    const int line = widget->fontMetrics().height();
    QString best;
    int bestGap = INT_MAX;
    const QList<QWidget*> siblings =
        parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget* sibling : siblings) {
        if (sibling == widget || sibling->isHidden())
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(sibling))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(sibling);
                 button && button->isCheckable())
            text = button->text();
        if (readable(text).isEmpty())
            continue;
        const QRect theirs = sibling->geometry();
        int gap = INT_MAX;
        const bool overlapsSideways = theirs.left() < mine.right() && theirs.right() > mine.left();
        if (theirs.bottom() < mine.top() && overlapsSideways)
            gap = mine.top() - theirs.bottom() - 1;
        else if (theirs.right() < mine.left() && theirs.center().y() >= mine.top() &&
                 theirs.center().y() <= mine.bottom())
            gap = mine.left() - theirs.right() - 1;
        if (gap <= line && gap < bestGap) {
            bestGap = gap;
            best = text;
        }
    }
    return best;
}

QString placeholder(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->placeholderText();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->placeholderText();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->placeholderText();
    return {};
}

// Controls drawn from several widgets: their inner parts carry no words of
// their own and are the control to a person.
bool isComposite(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QCalendarWidget*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

bool isInnerPart(const QWidget* widget)
{
    return qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QHeaderView*>(widget) ||
           (widget->parentWidget() && isComposite(widget->parentWidget())) ||
           widget->objectName().startsWith(QLatin1String("qt_"));
}

bool isBox(const QWidget* widget)
{
    return qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

QString frameTitle(const QWidget* widget)
{
    for (const QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (const auto* box = qobject_cast<const QGroupBox*>(p))
            return readable(box->title());
    }
    return {};
}

const QWidget* compositeOwner(const QWidget* widget)
{
    for (const QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (isComposite(p))
            return p;
    }
    // The scroll bars of a plain scroll area: the area is the control.
    if (qobject_cast<const QScrollBar*>(widget)) {
        for (const QWidget* p = widget->parentWidget(); p && !p->isWindow();
             p = p->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea*>(p))
                return p;
        }
    }
    return nullptr;
}

// What the words on and around a widget call it, leaving out its accessible
// name.
QString shownName(const QWidget* widget)
{
    for (const QString& text :
         {caption(widget), buddyText(widget), widget->toolTip(), placeholder(widget)}) {
        const QString name = readable(text);
        if (!name.isEmpty())
            return name;
    }
    // A list or a text box is captioned by the titled frame it fills.
    if (isBox(widget)) {
        const QString title = frameTitle(widget);
        if (!title.isEmpty())
            return title;
    }
    // Only a control that takes input is captioned by the words beside it;
    // a button or a label has words of its own.
    if (isComposite(widget) || qobject_cast<const QLineEdit*>(widget)) {
        const QString name = readable(adjacentCaption(widget));
        if (!name.isEmpty())
            return name;
    }
    if (isInnerPart(widget)) {
        if (const QWidget* owner = compositeOwner(widget))
            return AccessibleNames::derivedName(owner);
    }
    return {};
}

// Qt's own accessibility names many widgets from their live text (a button
// that changes its caption is read with the new one): such a widget is left
// to it, and only a widget that would stay nameless gets a name here.
QString qtName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

void name(QWidget* widget)
{
    const QString given = widget->accessibleName();
    const QString derived = widget->property(DerivedProperty).toString();
    if (!given.isEmpty() && given != derived)
        return; // the code's own choice
    if (!given.isEmpty())
        widget->setAccessibleName(QString());
    const QString fresh = qtName(widget).isEmpty() ? shownName(widget) : QString();
    if (!fresh.isEmpty())
        widget->setAccessibleName(fresh);
    widget->setProperty(DerivedProperty, fresh.isEmpty() ? QVariant() : QVariant(fresh));
}

class Namer final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::Show:
        case QEvent::ToolTipChange:
            if (watched->isWidgetType())
                name(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

namespace AccessibleNames {

void install(QApplication& application)
{
    const QString marker = QStringLiteral("kestrovaAccessibleNames");
    if (application.findChild<QObject*>(marker, Qt::FindDirectChildrenOnly))
        return;
    auto* namer = new Namer(&application);
    namer->setObjectName(marker);
    application.installEventFilter(namer);
}

QString derivedName(const QWidget* widget)
{
    if (!widget)
        return {};
    const QString given = readable(widget->accessibleName());
    return given.isEmpty() ? shownName(widget) : given;
}

void fill(QWidget* widget)
{
    if (!widget)
        return;
    name(widget);
    const QList<QWidget*> children = widget->findChildren<QWidget*>();
    for (QWidget* child : children)
        name(child);
}

} // namespace AccessibleNames
