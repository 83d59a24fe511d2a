#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

// The program's pictures: the named pictures of the message box, the
// toolbar buttons, the two cups of the tracker button and the two pictures
// of the linked-files button.
//
// Each comes from the desktop's icon theme when the theme has a fitting
// icon, and is otherwise drawn here (a coloured rounded square with a few
// letters, different for every picture), so that no picture is ever blank,
// whatever theme is installed.
namespace Pictures {

// The picture of a message-box key ("Trash", "Printer", ...); a neutral
// picture for a key that is not one of keys().
QIcon icon(const QString& key);

// The picture of a key at exactly the given size, scaled from the theme's
// nearest usual size (up or down) where the theme has no picture that size.
QPixmap pixmap(const QString& key, const QSize& size);

// The picture of a toolbar image button by its index (0-47, 52, 54, 56-59,
// 65); a neutral picture for any other index. Index 32 is the empty cup and
// index 47 the linked-files picture without links: their buttons switch
// pictures with cup() and linkedFiles().
QIcon toolButton(int index);

// The tracker button: a cup with money when the contact has opportunities,
// an empty cup otherwise. No icon theme has a cup, so both are drawn.
QIcon cup(bool withMoney);

// The linked-files button: bright when the note has linked files, greyed
// when it has none.
QIcon linkedFiles(bool hasLinks);

// The drawn stand-in of a key or toolbar index, as used when the theme has
// no icon for it.
QIcon drawnIcon(const QString& key);
QIcon drawnToolButton(int index);

// Every message-box key and every toolbar index that has a picture of its own.
QStringList keys();
QList<int> toolButtonIndexes();

// Some platforms (no desktop, a bare window manager, the offscreen platform)
// search no icon folders and name no icon theme, or only "hicolor", which
// holds almost nothing. Adds the XDG icon folders to the search path and
// chooses an installed theme then, and a second installed theme as
// fallback. Called by every function above; safe to call again.
void ensureIconTheme();

} // namespace Pictures
