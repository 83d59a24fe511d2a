/*
 * A combo box listing every time-zone id the system reports. setZone picks a zone, using the
 * system's for an invalid one and appending an id the list lacks. zone() rebuilds a QTimeZone from
 * the shown text.
 */
#include "platform/outlook/windows/ZoneBox.h"

ZoneBox::ZoneBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("TimeZone"));
    // Typing a zone's name finds it among the hundreds listed.
    setEditable(false);
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
        addItem(QString::fromUtf8(id));
    setZone(QTimeZone::systemTimeZone());
}

void ZoneBox::setZone(const QTimeZone& zone)
{
    const QTimeZone shown = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    const QString id = QString::fromUtf8(shown.id());
    int at = findText(id);
    if (at < 0) {
        addItem(id);
        at = count() - 1;
    }
    setCurrentIndex(at);
}

QTimeZone ZoneBox::zone() const
{
    return QTimeZone(currentText().toUtf8());
}
