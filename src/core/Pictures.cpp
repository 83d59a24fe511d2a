/*
 * Supplies the message box's named pictures and the toolbar's numbered button pictures. Each key
 * or index is looked up in a table giving icon-theme names, best first, and a few letters. icon()
 * and toolButton() return the first theme icon that actually renders; otherwise they return a
 * drawn coloured badge with those letters. Drawn pictures are QIconEngines that paint at the
 * requested size and device pixel ratio, and the style derives the non-normal modes.
 * ensureIconTheme takes effect once a GUI application exists, widening the search paths and
 * choosing an installed theme before lookups. pixmap() fetches at a standard theme size and scales
 * into the requested box.
 */
#include "core/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// One message-box picture. The key is the name callers pass to icon(), pixmap() and drawnIcon(),
// and the entry's position in the table sets its badge colour.
struct NamedPicture
{
    const char* key;
    const char* themeNames; // candidates, best first, separated by spaces
    const char* letters;    // what the drawn stand-in shows
};

// The message box's pictures.
constexpr NamedPicture KeyPictures[] = {
    {"SearchHit", "mark-location edit-find", "Hit"},
    {"Root", "folder-root go-home", "Rt"},
    {"Folder", "folder folder-open", "Fd"},
    {"Selected", "emblem-checked checkbox", "Sel"},
    {"Note", "view-pim-notes knotes note accessories-text-editor", "N"},
    {"Search", "system-search edit-find", "Sr"},
    {"Key", "password-copy document-encrypt dialog-password", "K"},
    {"Cabinet", "folder-documents folder", "Cb"},
    {"eMail", "internet-mail mail-message mail-unread", "@"},
    {"Printer", "printer document-print", "Pr"},
    {"Password", "dialog-password", "***"},
    {"Word", "x-office-document accessories-text-editor", "W"},
    {"Link", "insert-link", "Ln"},
    {"WebSite", "internet-web-browser applications-internet", "www"},
    {"CheckMark", "dialog-ok emblem-default", "OK"},
    {"Properties", "document-properties", "Pp"},
    {"TextSearch", "edit-find", "TS"},
    {"Vimbrel32", "help-about dialog-information", "V"},
    {"HandShake", "system-users dialog-ok-apply", "Hs"},
    {"Moving", "transform-move edit-move go-jump", "Mv"},
    {"Trash0", "user-trash", "T0"},
    {"Linked", "emblem-symbolic-link insert-link", "Lk"},
    {"Database", "server-database network-server-database", "DB"},
    {"Rocket", "system-run media-playback-start", "Rk"},
    {"AssocDocs", "document-open folder-open", "AD"},
    {"Trash", "user-trash-full user-trash", "Tr"},
    {"Sorting2", "view-sort-descending", "Z-A"},
    {"Fax", "document-send printer", "Fx"},
    {"Sorting", "view-sort-ascending", "A-Z"},
    {"Lumaret", "dialog-warning", "!"},
    {"lt", "dialog-information", "i"},
};

// One toolbar picture, found by the button's index. Indexes not listed here, other than the cup
// and linked files, get the neutral grey badge.
struct ToolPicture
{
    int index;
    const char* themeNames;
    const char* letters;
};

// The toolbar image buttons. 32 (the cup) and 47 (linked files) have
// pictures of their own below.
constexpr ToolPicture ToolPictures[] = {
    {0, "application-exit", "Ex"},
    {1, "edit-clear-all edit-clear", "Df"},
    {2, "appointment-new", "+EC"},
    {3, "document-print", "Pr"},
    {4, "edit-cut", "Ct"},
    {5, "edit-copy", "Cpy"},
    {6, "edit-paste", "Ps"},
    {7, "edit-delete", "Dl"},
    {8, "view-fullscreen", "FS"},
    {9, "preferences-desktop-font", "Ft"},
    {10, "format-text-bold", "B"},
    {11, "format-text-italic", "I"},
    {12, "format-text-underline", "U"},
    {13, "edit-find", "Se"},
    {14, "view-refresh", "Rl"},
    {15, "mail-send", "Sn"},
    {16, "document-import edit-paste", "Bd"},
    {17, "chronometer preferences-system-time appointment-soon", "Tm"},
    {18, "view-pim-contacts x-office-address-book", "Co"},
    {19, "contact-new", "+Co"},
    {20, "user-trash edit-delete", "-N"},
    {21, "mail-message-new", "+M"},
    {22, "document-print-preview document-print", "PrC"},
    {23, "document-print", "PrT"},
    {24, "document-print", "PrE"},
    {25, "document-properties", "PT"},
    {26, "document-import document-new", "OI"},
    {27, "document-properties", "PC"},
    {28, "document-properties", "PE"},
    {29, "mail-folder-inbox mail-unread", "In"},
    {30, "document-export", "Ap"},
    {31, "document-new", "+N"},
    {33, "tools-check-spelling", "Sp"},
    {34, "edit-delete", "-T"},
    {35, "edit-find-replace", "F/R"},
    {36, "edit-select-all", "All"},
    {37, "task-new view-task-add appointment-new", "+TC"},
    {38, "view-calendar-list view-list-details", "Ls"},
    {39, "mail-unread mail-mark-unread", "Env"},
    {40, "document-revert", "RR"},
    {41, "list-remove-user edit-delete", "-Co"},
    {42, "view-pim-journal x-office-document", "Jn"},
    {43, "list-add-user contact-new", "+Cc"},
    {44, "format-text-color format-fill-color", "Clr"},
    {45, "x-office-document document-edit", "Ltr"},
    {46, "document-edit", "UL"},
    {52, "task-new view-task-add appointment-new", "+T"},
    {54, "view-task view-pim-tasks", "Tk"},
    {56, "view-calendar view-pim-calendar x-office-calendar", "Cal"},
    {57, "view-refresh", "RT"},
    {58, "view-refresh", "RC"},
    {59, "edit-delete", "-E"},
    {65, "appointment-new", "+E"},
};

// Both indexes are handled before the table lookup and are added to toolButtonIndexes()
// separately.
constexpr int CupIndex = 32;
constexpr int LinkedFilesIndex = 47;

using Drawing = std::function<void(QPainter&, const QRectF&)>;

// The Normal mode is returned as drawn. Without a QApplication there is no widget style to grey
// the picture, so other modes also get the normal picture, and so does a null result from the
// style.
QPixmap styledForMode(const QPixmap& normal, QIcon::Mode mode)
{
    if (mode == QIcon::Normal)
        return normal;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return normal;
    QStyleOption option;
    option.palette = QApplication::palette();
    const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, normal, &option);
    return styled.isNull() ? normal : styled;
}

// A picture for a painter: as many pixels as the painter's device has for
// the logical size, so that a scaled screen (2x) shows it sharp.
QPixmap sharpPixmap(QIconEngine& engine, const QPainter& painter, const QSize& size,
                    QIcon::Mode mode, QIcon::State state)
{
    // A painter without a device counts as ratio 1. Example: a 22 by 22 rect on a 2x screen asks
    // the engine for 44 by 44 pixels, marked ratio 2, which fill the 22 by 22 logical rect.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (ratio <= 1.0)
        return engine.pixmap(size, mode, state);
    QPixmap result = engine.pixmap(size * ratio, mode, state);
    result.setDevicePixelRatio(ratio);
    return result;
}

// An icon drawn at whatever size it is asked for, so it is sharp everywhere.
class DrawnIconEngine final : public QIconEngine
{
public:
    explicit DrawnIconEngine(Drawing drawing) : m_drawing(std::move(drawing)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, sharpPixmap(*this, *painter, rect.size(), mode, state));
    }

    // An empty size gives a null pixmap. The transparent fill keeps everything outside the drawing
    // see-through.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        QPixmap result(size);
        result.fill(Qt::transparent);
        {
            QPainter painter(&result);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            m_drawing(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        return styledForMode(result, mode);
    }

    // The copy carries the same drawing function, with its captured colour and letters.
    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }
    QString key() const override { return QStringLiteral("KestrovaDrawn"); }

private:
    Drawing m_drawing;
};

QIcon makeDrawnIcon(Drawing drawing)
{
    return QIcon(new DrawnIconEngine(std::move(drawing)));
}

// Spreads the colours of a table round the colour wheel: 137 and 360 share no
// factor, so no two of the first 360 entries get the same hue.
QColor colourOfEntry(int entry, int offset)
{
    // Saturation and value are fixed, and only the hue moves. With offset 210, entries 0, 1 and 2
    // get hues 210, 347 and 124.
    return QColor::fromHsv((offset + entry * 137) % 360, 150, 185);
}

void drawBadge(QPainter& painter, const QRectF& rect, const QColor& colour, const QString& letters)
{
    // The badge is a square centred in the rect, inset by 6% of the side but at least half a
    // pixel. For side 24 the margin is 1.44 and the square 21.12.
    const qreal side = qMin(rect.width(), rect.height());
    const qreal margin = qMax(0.5, side * 0.06);
    const QRectF square(rect.center().x() - side / 2 + margin,
                        rect.center().y() - side / 2 + margin, side - 2 * margin,
                        side - 2 * margin);
    // Vertical gradient, lighter at the top and darker at the bottom, under an outline that is a
    // darker shade of the same colour.
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, colour.lighter(125));
    gradient.setColorAt(1, colour.darker(115));
    painter.setPen(QPen(colour.darker(160), qMax(1.0, side / 24)));
    painter.setBrush(gradient);
    painter.drawRoundedRect(square, side * 0.18, side * 0.18);

    // Without letters only the coloured square remains, as in the neutral icon.
    if (letters.isEmpty())
        return;
    QFont font = QApplication::font();
    font.setBold(true);
    // The text starts at 62% of the square's height for one letter and 50% for more, then shrinks
    // by 10% per step until it fits 84% of the width. For square 21.12, "Cpy" starts at 10.56
    // pixels and must fit within 17.74. The loop also stops at one pixel.
    const qreal room = square.width() * 0.84;
    qreal pixelSize = square.height() * (letters.size() == 1 ? 0.62 : 0.5);
    for (;;) {
        font.setPixelSize(qMax(1, int(pixelSize)));
        if (pixelSize <= 1 || QFontMetricsF(font).horizontalAdvance(letters) <= room)
            break;
        pixelSize *= 0.9;
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, letters);
}

// Flat grey badge without letters, given for keys and indexes that no table lists.
QIcon neutralIcon()
{
    return makeDrawnIcon([](QPainter& painter, const QRectF& rect) {
        drawBadge(painter, rect, QColor(0x9a, 0x9a, 0x9a), QString());
    });
}

QIcon badgeIcon(const QColor& colour, const QString& letters)
{
    return makeDrawnIcon([colour, letters](QPainter& painter, const QRectF& rect) {
        drawBadge(painter, rect, colour, letters);
    });
}

// Laid out on a 16-unit grid in a square centred in the rect, with u one unit. The painter is
// translated to that square's top-left, so all coordinates below are in units from there.
void drawCup(QPainter& painter, const QRectF& rect, bool withMoney)
{
    const qreal side = qMin(rect.width(), rect.height());
    const qreal u = side / 16;
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    const QColor outline(0x50, 0x50, 0x50);
    const qreal pen = qMax(1.0, u * 0.6);

    painter.setPen(QPen(outline, pen));
    painter.setBrush(QColor(0xd0, 0xd4, 0xdc));
    painter.drawEllipse(QRectF(1 * u, 12.6 * u, 14 * u, 2.6 * u)); // saucer

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, qMax(1.0, u * 1.3)));
    // Arc angles are in sixteenths of a degree: starting at the bottom and sweeping 180 degrees
    // counter-clockwise draws the right half of the ellipse. It comes before the body, which
    // paints over where they meet.
    painter.drawArc(QRectF(9.6 * u, 5.4 * u, 4.8 * u, 5 * u), -90 * 16, 180 * 16); // handle

    // A straight rim at 4 units from 2.5 to 12.5, then two curves meeting at the bottom centre
    // (7.5, 13.4).
    QPainterPath body;
    body.moveTo(2.5 * u, 4 * u);
    body.lineTo(12.5 * u, 4 * u);
    body.cubicTo(12.5 * u, 9 * u, 11 * u, 13.4 * u, 7.5 * u, 13.4 * u);
    body.cubicTo(4 * u, 13.4 * u, 2.5 * u, 9 * u, 2.5 * u, 4 * u);
    QLinearGradient porcelain(QPointF(2.5 * u, 0), QPointF(12.5 * u, 0));
    porcelain.setColorAt(0, QColor(0xff, 0xff, 0xff));
    porcelain.setColorAt(1, QColor(0xc8, 0xcc, 0xd4));
    painter.setPen(QPen(outline, pen));
    painter.setBrush(porcelain);
    painter.drawPath(body);

    // The opening: dark when empty, full of coins otherwise.
    painter.setBrush(withMoney ? QColor(0xe8, 0xb8, 0x20) : QColor(0x6a, 0x6e, 0x78));
    painter.drawEllipse(QRectF(2.5 * u, 3.1 * u, 10 * u, 1.8 * u));
    // The empty cup ends here. With money, two coins sit above the rim and a green dollar sign, 7
    // units high, goes on the body.
    if (!withMoney)
        return;

    painter.setPen(QPen(QColor(0x8a, 0x62, 0x00), pen));
    painter.setBrush(QColor(0xf5, 0xc8, 0x2a));
    painter.drawEllipse(QRectF(3.4 * u, 1.6 * u, 4.6 * u, 2 * u));
    painter.drawEllipse(QRectF(7 * u, 0.6 * u, 4.6 * u, 2 * u));

    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(qMax(1, int(7 * u)));
    painter.setFont(font);
    painter.setPen(QColor(0x1b, 0x7a, 0x2e));
    painter.drawText(QRectF(2.5 * u, 4.6 * u, 10 * u, 8 * u), Qt::AlignCenter, QStringLiteral("$"));
}

// Draws the theme's picture and, over its lower right corner, a small orange
// dot: the same button, visibly "on".
class MarkedIconEngine final : public QIconEngine
{
public:
    // The base icon is kept whole, so its own theme lookups happen at each requested size.
    explicit MarkedIconEngine(QIcon base) : m_base(std::move(base)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, sharpPixmap(*this, *painter, rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty())
            return {};
        QPixmap result(size);
        result.fill(Qt::transparent);
        {
            QPainter painter(&result);
            painter.setRenderHint(QPainter::Antialiasing);
            // The base is taken in Normal mode, and the requested mode is applied once to the
            // finished picture, so the dot is greyed with it.
            const QPixmap base = m_base.pixmap(size, QIcon::Normal, state);
            // A base of another aspect ratio is scaled to fit and centred, leaving transparent
            // bands.
            QSize drawn = base.size().scaled(size, Qt::KeepAspectRatio);
            painter.drawPixmap(QRect(QPoint((size.width() - drawn.width()) / 2,
                                            (size.height() - drawn.height()) / 2),
                                     drawn),
                               base);
            const qreal side = qMin(size.width(), size.height());
            // The dot's radius is 20% of the shorter side, at least 2. For 22 pixels it is 4.4,
            // centred 4.9 from the right and bottom edges.
            const qreal radius = qMax(2.0, side * 0.2);
            painter.setPen(QPen(Qt::white, qMax(1.0, side / 16)));
            painter.setBrush(QColor(0xf0, 0x7a, 0x10));
            painter.drawEllipse(QPointF(size.width() - radius - 0.5, size.height() - radius - 0.5),
                                radius, radius);
        }
        return styledForMode(result, mode);
    }

    QIconEngine* clone() const override { return new MarkedIconEngine(*this); }
    QString key() const override { return QStringLiteral("KestrovaMarked"); }

private:
    QIcon m_base;
};

// A theme counts as installed when any search path holds its folder with an index.theme. An empty
// name never does.
bool themeInstalled(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QStringList paths = QIcon::themeSearchPaths();
    for (const QString& path : paths) {
        if (QFileInfo::exists(path + QLatin1Char('/') + name + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

// A theme may list an icon that then fails to render (an SVG icon without
// the SVG icon engine, a broken file); such an icon counts as missing.
bool rendersInTheme(const QString& name)
{
    // The cache key includes the theme, the fallback theme and the search paths, so changing any
    // of them leads to a fresh test rather than a stale answer.
    static QHash<QString, bool> known;
    const QString cacheKey = QIcon::themeName() + QLatin1Char('\n') + QIcon::fallbackThemeName() +
                             QLatin1Char('\n') + QIcon::themeSearchPaths().join(QLatin1Char(':')) +
                             QLatin1Char('\n') + name;
    const auto found = known.constFind(cacheKey);
    if (found != known.constEnd())
        return *found;
    const QIcon icon = QIcon::fromTheme(name);
    // An icon passes only if it yields a non-null 22 by 22 pixmap.
    const bool renders = !icon.isNull() && !icon.pixmap(QSize(22, 22)).isNull();
    known.insert(cacheKey, renders);
    return renders;
}

QIcon themed(const char* names)
{
    // Called first so the theme and search paths are settled before any candidate is tested.
    Pictures::ensureIconTheme();
    const QStringList candidates =
        QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Candidates are tried in table order, and the first that renders wins. A null icon means none
    // did, and callers then draw a badge.
    for (const QString& name : candidates) {
        if (rendersInTheme(name))
            return QIcon::fromTheme(name);
    }
    return {};
}

// Linear search returning the table position, or -1 for an unknown key.
int keyEntry(const QString& key)
{
    for (int i = 0; i < int(std::size(KeyPictures)); ++i) {
        if (key == QLatin1String(KeyPictures[i].key))
            return i;
    }
    return -1;
}

int toolEntry(int index)
{
    for (int i = 0; i < int(std::size(ToolPictures)); ++i) {
        if (ToolPictures[i].index == index)
            return i;
    }
    return -1;
}

QIcon linkedFilesBase()
{
    // The fallback is the same blue "LF" badge that drawnToolButton gives for this button.
    const QIcon icon = themed("insert-link mail-attachment");
    return icon.isNull() ? badgeIcon(QColor(0x2a, 0x6f, 0xb0), QStringLiteral("LF")) : icon;
}

} // namespace

namespace Pictures {

void ensureIconTheme()
{
    static bool settled = false;
    // settled is only set once a GUI application exists, so an earlier call does nothing and a
    // later one still does the work.
    if (settled || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    settled = true;

    // The icon folders of the XDG data directories, which a platform without
    // a desktop theme (offscreen, a bare X server) does not search.
    QStringList searchPaths = QIcon::themeSearchPaths();
    // The icons folders found in the generic data locations, plus ~/.icons. Only existing folders
    // not already listed are appended, after the current paths, and the paths are set only when
    // something was added.
    const QStringList xdgPaths =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory) +
        QStringList{QDir::homePath() + QStringLiteral("/.icons")};
    bool added = false;
    for (const QString& path : xdgPaths) {
        if (!searchPaths.contains(path) && QFileInfo(path).isDir()) {
            searchPaths << path;
            added = true;
        }
    }
    if (added)
        QIcon::setThemeSearchPaths(searchPaths);

    // Breeze first: it has a name for nearly every picture here.
    const QStringList preferred{QStringLiteral("breeze"), QStringLiteral("Adwaita")};
    const QString current = QIcon::themeName();
    // The current theme is replaced only when it is empty, hicolor or not installed. The first
    // installed of breeze and Adwaita is chosen, and if neither is installed the name stays as it
    // was.
    if (current.isEmpty() || current == QLatin1String("hicolor") || !themeInstalled(current)) {
        for (const QString& name : preferred) {
            if (themeInstalled(name)) {
                QIcon::setThemeName(name);
                break;
            }
        }
    }
    const QString fallback = QIcon::fallbackThemeName();
    // The fallback must differ from the theme just chosen. With breeze as the theme and Adwaita
    // installed, Adwaita becomes the fallback.
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor") || !themeInstalled(fallback)) {
        for (const QString& name : preferred) {
            if (name != QIcon::themeName() && themeInstalled(name)) {
                QIcon::setFallbackThemeName(name);
                break;
            }
        }
    }
}

QIcon drawnIcon(const QString& key)
{
    const int entry = keyEntry(key);
    if (entry < 0)
        return neutralIcon();
    // Offset 210 here and 20 for the toolbar start the two tables at different hues.
    return badgeIcon(colourOfEntry(entry, 210), QString::fromLatin1(KeyPictures[entry].letters));
}

QIcon drawnToolButton(int index)
{
    // Both special buttons skip the table: the cup is drawn empty, and linked files gets its blue
    // badge without the orange mark.
    if (index == CupIndex)
        return cup(false);
    if (index == LinkedFilesIndex)
        return badgeIcon(QColor(0x2a, 0x6f, 0xb0), QStringLiteral("LF"));
    const int entry = toolEntry(index);
    if (entry < 0)
        return neutralIcon();
    return badgeIcon(colourOfEntry(entry, 20), QString::fromLatin1(ToolPictures[entry].letters));
}

// An unknown key gets the neutral badge rather than a lettered one.
QIcon icon(const QString& key)
{
    const int entry = keyEntry(key);
    if (entry < 0)
        return neutralIcon();
    const QIcon fromTheme = themed(KeyPictures[entry].themeNames);
    return fromTheme.isNull() ? drawnIcon(key) : fromTheme;
}

QPixmap pixmap(const QString& key, const QSize& size)
{
    if (size.isEmpty())
        return {};
    // Themes draw their pictures for the usual sizes, and a size in between
    // may pick a poor match (breeze, for one, would give a small monochrome
    // drawing for 41 pixels): take the next usual size up and scale down.
    const int wanted = qMax(size.width(), size.height());
    // Picks the smallest usual size at least as large as wanted: 41 gives 48, and 16 stays 16.
    // Above 256 no usual size fits, so the wanted size is used as it is.
    int usual = wanted;
    for (const int side : {16, 22, 24, 32, 48, 64, 96, 128, 256}) {
        if (side >= wanted) {
            usual = side;
            break;
        }
    }
    QPixmap picture = icon(key).pixmap(QSize(usual, usual));
    // Falls back to the grey badge drawn directly at the requested size.
    if (picture.isNull())
        picture = neutralIcon().pixmap(size);
    const qreal ratio = picture.devicePixelRatio();
    // Sizes are compared in logical pixels. A picture already at the requested size is returned
    // unscaled.
    const QSize logical = picture.size() / ratio;
    if (logical == size)
        return picture;
    // Keeps the picture's own pixel ratio: at 2x the result holds twice the
    // pixels of its logical size, and a label shows it sharp.
    QPixmap result(size * ratio);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A square 48 picture for a 41 by 41 box is scaled to 41 by 41 at offset 0. A box of 41 by 30
    // gets a 30 by 30 picture starting 5 pixels in.
    const QSize fitted = logical.scaled(size, Qt::KeepAspectRatio);
    painter.drawPixmap(
        QRect(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2),
              fitted),
        picture);
    return result;
}

QIcon toolButton(int index)
{
    // Unlike drawnToolButton, linked files here tries the theme first and falls back to the badge.
    if (index == CupIndex)
        return cup(false);
    if (index == LinkedFilesIndex)
        return linkedFiles(false);
    const int entry = toolEntry(index);
    if (entry < 0)
        return neutralIcon();
    const QIcon fromTheme = themed(ToolPictures[entry].themeNames);
    return fromTheme.isNull() ? drawnToolButton(index) : fromTheme;
}

QIcon cup(bool withMoney)
{
    // The cup is always drawn, never taken from a theme.
    return makeDrawnIcon(
        [withMoney](QPainter& painter, const QRectF& rect) { drawCup(painter, rect, withMoney); });
}

QIcon linkedFiles(bool hasLinks)
{
    const QIcon base = linkedFilesBase();
    // With links, the same base gets the orange dot through MarkedIconEngine; without links it is
    // returned unmarked.
    return hasLinks ? QIcon(new MarkedIconEngine(base)) : base;
}

// Keys come in table order, the same order that sets their badge colours.
QStringList keys()
{
    QStringList result;
    for (const NamedPicture& picture : KeyPictures)
        result << QString::fromLatin1(picture.key);
    return result;
}

QList<int> toolButtonIndexes()
{
    QList<int> result;
    for (const ToolPicture& picture : ToolPictures)
        result << picture.index;
    // The two special indexes are added before sorting, so the list runs in ascending order and
    // skips every index that no table lists.
    result << CupIndex << LinkedFilesIndex;
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace Pictures
