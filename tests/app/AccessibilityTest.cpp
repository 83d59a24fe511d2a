/*
 * Checks that the widgets a person operates carry a name that a screen reader or test tool can
 * read. AccessibleNames::install runs once in initTestCase, and every later test relies on it.
 * derivedNames builds one small window per data row and compares the name from
 * AccessibleNames::derivedName with the name read through the accessibility interface once the
 * window is shown. Other tests check that a name set by code survives tooltip changes, that a
 * derived name follows its tooltip, and that every visible control of the main form and three
 * dialogs over a demo store is named. The last test checks that an icon painted at device pixel
 * ratio 2 matches its own 32-pixel rendering.
 */
#include "app/Program.h"
#include "core/AccessibleNames.h"
#include "core/Pictures.h"
#include "core/ScriptedDialogs.h"
#include "frame/AboutDialog.h"
#include "frame/MainForm.h"
#include "platform/outlook/demo/DemoFill.h"
#include "prefs/LMPrefs.h"
#include "prefs/frmFolderLoc.h"
#include "session/OutlookSession.h"
#include "session/SessionFixture.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace {

// What a screen reader or a UI test tool reads as the widget's name.
QString nameRead(QWidget* widget)
{
    // A widget with no accessibility interface gives an empty string, which counts as nameless.
    // Trimming makes a name of spaces count as no name too.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// The widgets a person operates. Not among them, because they are not
// operated and screen readers pass over them: plain containers (QWidget,
// QFrame, a group box without a check box, splitters, stacked widgets),
// labels (their text is their name) and the scroll bars of a list or text
// box, which are read as part of the box they scroll.
bool isControl(const QWidget* widget)
{
    // QScrollBar derives from QAbstractSlider, so it has to be ruled out here, before the slider
    // test below would count it as a control.
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    // A checkable group box has a check box the person clicks, so only then does it count.
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->isCheckable();
    // Base classes cover whole families: QAbstractButton takes in push, tool, check and radio
    // buttons, and QAbstractItemView takes in lists, trees and tables.
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QTabBar*>(widget);
}

// The inner parts of a composite control (a combo box's edit line, a spin
// box's) belong to it and are named with it.
bool isInnerPart(const QWidget* widget)
{
    // The walk stops at the first window, so only ancestors inside the same window count. An
    // editable combo box's line edit has the combo as its parent and returns true on the first
    // step.
    for (const QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    }
    return false;
}

// "objectName (class)" of every visible control of a window without a name.
QStringList namelessControls(QWidget* window)
{
    QStringList nameless;
    // findChildren searches the whole tree, so it also returns widgets of dialogs parented to this
    // window. The window() check below drops those, because each such dialog is a window of its
    // own.
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || widget->window() != window || !isControl(widget) ||
            isInnerPart(widget))
            continue;
        // A hit is listed as, for example, "searchEdit (QLineEdit)"; with no object name set, the
        // part before the class is empty.
        if (nameRead(widget).isEmpty())
            nameless << QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                                      widget->metaObject()->className());
    }
    return nameless;
}

// The do/while(false) lets the macro stand as one statement after an if. QVERIFY2 returns from the
// enclosing function, so it belongs in a test slot, where it fails with the joined list as its
// message.
#define VERIFY_ALL_NAMED(window)                                                                   \
    do {                                                                                           \
        const QStringList nameless = namelessControls(window);                                     \
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));             \
    } while (false)

void showAndSettle(QWidget* window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Runs the events queued by showing, so the names read afterwards come from the settled
    // window.
    QCoreApplication::processEvents();
}

QImage imageOf(const QPixmap& pixmap)
{
    // Both sides of a comparison are converted to one pixel format with ratio 1, so the result
    // depends only on their pixels.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void derivedNames_data();
    void derivedNames();
    void nameSetByTheCodeStays();
    void derivedNameFollowsTheTooltip();
    void everyControlOfTheProgramIsNamed();
    void drawnPicturesUseTheDevicePixels();

private:
    QApplication* app() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }
};

void AccessibilityTest::initTestCase()
{
    // Installed once, before any test, on the running QApplication; every name read below goes
    // through it.
    AccessibleNames::install(*app());
}

void AccessibilityTest::derivedNames_data()
{
    // "kind" picks the widget that derivedNames builds. "expected" is the name it must get: "&Save
    // && Close" loses its mnemonic marker and keeps one ampersand, and the label "Company &Name:"
    // becomes "Company Name:".
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("caption without its mnemonic") << "button"
                                                  << "Save & Close";
    QTest::newRow("picture button by its tooltip") << "tool"
                                                   << "Print the note";
    QTest::newRow("edit box by its label") << "buddy"
                                           << "Company Name:";
    QTest::newRow("edit box by its placeholder") << "placeholder"
                                                 << "Search";
    QTest::newRow("combo box edit line by its box") << "combo"
                                                    << "Company Name:";
    QTest::newRow("rich tooltip as plain text") << "rich"
                                                << "Dial the number";
    QTest::newRow("list by its frame's title") << "framed"
                                               << "Calendar";
    QTest::newRow("edit box by the label above it") << "above"
                                                    << "Company Name:";
    QTest::newRow("edit box by the label on its left") << "left"
                                                       << "Company Name:";
    QTest::newRow("a label far above names nothing") << "far"
                                                     << "";
}

void AccessibilityTest::derivedNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QWidget window;
    // Every row has this label, but only the buddy, combo and placement rows tie it to the widget
    // under test.
    auto* label = new QLabel("Company &Name:", &window);
    QWidget* named = nullptr;
    if (kind == "button") {
        named = new QPushButton("&Save && Close", &window);
    } else if (kind == "tool") {
        auto* tool = new QToolButton(&window);
        tool->setIcon(Pictures::toolButton(3));
        tool->setToolTip("Print the note");
        named = tool;
    } else if (kind == "buddy") {
        named = new QLineEdit(&window);
        label->setBuddy(named);
    } else if (kind == "placeholder") {
        auto* edit = new QLineEdit(&window);
        edit->setPlaceholderText("Search");
        named = edit;
    } else if (kind == "combo") {
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        label->setBuddy(combo);
        // The buddy is the combo box, yet the name is checked on its inner line edit, which must
        // take the combo's label.
        named = combo->lineEdit();
    } else if (kind == "framed") {
        auto* frame = new QGroupBox("&Calendar", &window);
        // The list has no label of its own; the expected name is the group box title without its
        // mnemonic.
        named = new QListWidget(frame);
    } else if (kind == "above" || kind == "left" || kind == "far") {
        // The label spans x 10–110 and y 10–30. For "above", the edit starts 2 pixels below it at
        // the same x. For "left", the edit starts 5 pixels to its right, and its 8–32 height
        // covers the label's. For "far", the edit starts 50 pixels below, too far to be named.
        label->setGeometry(10, 10, 100, 20);
        named = new QLineEdit(&window);
        if (kind == "above")
            named->setGeometry(10, 32, 100, 20);
        else if (kind == "left")
            named->setGeometry(115, 8, 100, 24);
        else
            named->setGeometry(10, 80, 100, 20);
    } else if (kind == "rich") {
        auto* tool = new QToolButton(&window);
        // The rich-text tooltip must be read as plain text: the bold tags go, and the non-breaking
        // space becomes a plain space, giving "Dial the number".
        tool->setToolTip("<b>Dial</b> the&nbsp;number");
        named = tool;
    }
    // Null only when the row's kind matched none of the branches above.
    QVERIFY(named);
    // Checked before showing, straight from the function, then read through the accessibility
    // interface after showing; both must agree.
    QCOMPARE(AccessibleNames::derivedName(named), expected);
    showAndSettle(&window);
    QCOMPARE(nameRead(named), expected);
}

void AccessibilityTest::nameSetByTheCodeStays()
{
    QWidget window;
    auto* tool = new QToolButton(&window);
    tool->setAccessibleName("Dial Business Phone");
    tool->setToolTip("Dial");
    showAndSettle(&window);
    tool->setToolTip("Dial 555-0100");
    QCOMPARE(tool->accessibleName(), QStringLiteral("Dial Business Phone"));
}

void AccessibilityTest::derivedNameFollowsTheTooltip()
{
    // Tooltips that say where a folder is change while the program runs.
    QWidget window;
    auto* tool = new QToolButton(&window);
    tool->setToolTip("Contacts Folder Location: Personal Folders/Contacts");
    showAndSettle(&window);
    // After showing, a new tooltip must change the name that is read, and clearing it must leave
    // no name rather than the old one.
    tool->setToolTip("Contacts Folder Location: Work/Contacts");
    QCOMPARE(nameRead(tool), QStringLiteral("Contacts Folder Location: Work/Contacts"));
    tool->setToolTip(QString());
    QCOMPARE(nameRead(tool), QString());
}

void AccessibilityTest::everyControlOfTheProgramIsNamed()
{
    SessionFixture fixture;
    demo::Counts counts;
    counts.contacts = 8;
    counts.tasks = 4;
    counts.events = 4;
    counts.mails = 2;
    counts.journal = 2;
    // Fills the store with a few items of each kind, so the main form's lists have rows whose
    // controls are shown and checked.
    demo::fill(fixture.root, demo::Generator(1, QDate(2026, 12, 14), counts), counts);
    SessionFixture::writePaths();
    ScriptedDialogs::Install dialogs;

    Program program;
    // The main form is only used once start() has succeeded.
    QVERIFY(program.start());
    MainForm& form = program.mainForm();
    showAndSettle(&form);
    VERIFY_ALL_NAMED(&form);

    // Each dialog is shown, checked against its own window and closed before the next one opens.
    LMPrefs prefs(&program.session(), &form);
    showAndSettle(&prefs);
    VERIFY_ALL_NAMED(&prefs);
    prefs.close();

    frmFolderLoc folders(FolderKind::Contacts, &program.session(), false, &form);
    showAndSettle(&folders);
    VERIFY_ALL_NAMED(&folders);
    folders.close();

    AboutDialog about(&form);
    showAndSettle(&about);
    VERIFY_ALL_NAMED(&about);
    about.close();
    form.close();
}

void AccessibilityTest::drawnPicturesUseTheDevicePixels()
{
    // On a screen scaled 2x a 16-pixel button picture has 32 pixels a side:
    // painted from a 16-pixel drawing it would show blurred.
    const QIcon icon = Pictures::cup(true);
    // 32 device pixels a side at ratio 2 make a 16×16 logical canvas, so the 16×16 rectangle below
    // covers every device pixel.
    QPixmap painted(32, 32);
    painted.setDevicePixelRatio(2);
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        icon.paint(&painter, QRect(0, 0, 16, 16));
    }
    // Equal only if painting at ratio 2 draws the icon's 32-pixel rendering, not a 16-pixel one
    // scaled up.
    QCOMPARE(imageOf(painted), imageOf(icon.pixmap(QSize(32, 32))));
}

KESTROVA_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
