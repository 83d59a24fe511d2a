/*
 * Builds a frameless, always-on-top splash window with the rocket picture, the program name in
 * large bold italic, the maker and a slogan, each placed in twips. present centres the window on
 * the primary screen's available area, clears any minimised state and shows it. It then processes
 * pending events, so the window is drawn before present returns.
 */
#include "frame/Intro.h"

#include "core/AppInfo.h"
#include "core/Pictures.h"
#include "core/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

Intro::Intro(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Intro"));
    setFixedSize(twipsSize(6960, 1665));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#Intro { border: 1px solid palette(dark); }"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgIntro"));
    picture->setGeometry(twipsRect(240, 240, 1185, 1185));
    // The pixmap is requested at the label's pixel size, which setGeometry has just fixed; scaled
    // contents covers any mismatch.
    picture->setPixmap(Pictures::pixmap(QStringLiteral("Rocket"), picture->size()));
    picture->setScaledContents(true);

    auto* name = new QLabel(AppInfo::applicationName(), this);
    name->setObjectName(QStringLiteral("lblProgramName"));
    QFont big = name->font();
    big.setPointSizeF(24);
    big.setBold(true);
    big.setItalic(true);
    name->setFont(big);
    name->setGeometry(twipsRect(1680, 150, 5040, 720));

    auto* maker = new QLabel(AppInfo::makerName(), this);
    maker->setObjectName(QStringLiteral("lblMaker"));
    maker->setGeometry(twipsRect(1680, 870, 5040, 285));

    auto* line = new QLabel(QStringLiteral("Intuitive Access To Your Outlook Folders"), this);
    line->setObjectName(QStringLiteral("lblSlogan"));
    QFont italic = line->font();
    italic.setItalic(true);
    line->setFont(italic);
    line->setGeometry(twipsRect(1680, 1185, 5040, 285));
}

void Intro::present()
{
    // With no primary screen the window keeps its current position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // Runs the pending show and paint events now, before control goes back to the caller.
    QApplication::processEvents();
}
