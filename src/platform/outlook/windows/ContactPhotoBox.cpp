/*
 * Shows a contact's picture at a fixed square size and lets it be replaced from a file or removed,
 * keeping the bytes in m_photo. setPhoto takes bytes without signalling. choose and the remove
 * button emit changed only when the bytes really change. storable decides which bytes may be kept:
 * a decodable JPEG, PNG or GIF as it is, and any other decodable image re-encoded as PNG.
 */
#include "platform/outlook/windows/ContactPhotoBox.h"

#include "core/Dialogs.h"
#include "core/MessageBox.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The width and height of the picture frame in pixels, and also the length the picture's longer
// side is scaled to.
constexpr int pictureSide = 128;

} // namespace

ContactPhotoBox::ContactPhotoBox(QWidget* parent)
    : QWidget(parent), m_picture(new QLabel), m_change(new QPushButton(tr("C&hange Picture..."))),
      m_remove(new QPushButton(tr("Remove Pict&ure")))
{
    setObjectName(QStringLiteral("Photo"));
    m_picture->setObjectName(QStringLiteral("PhotoPicture"));
    m_change->setObjectName(QStringLiteral("ChangePhoto"));
    m_remove->setObjectName(QStringLiteral("RemovePhoto"));
    m_picture->setFixedSize(pictureSide, pictureSide);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_change);
    layout->addWidget(m_remove);
    layout->addStretch(1);
    connect(m_change, &QPushButton::clicked, this, &ContactPhotoBox::choose);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // Removing when there is no picture does nothing, so no changed signal is emitted for it.
        if (m_photo.isEmpty())
            return;
        m_photo.clear();
        showPicture();
        emit changed();
    });
    showPicture();
}

void ContactPhotoBox::setPhoto(const QByteArray& photo)
{
    m_photo = photo;
    showPicture();
}

void ContactPhotoBox::showPicture()
{
    QImage image;
    // Bytes that fail to decode are still kept but are not shown; the label then says the picture
    // is not shown rather than that there is none.
    if (!m_photo.isEmpty() && image.loadFromData(m_photo)) {
        // The longer side fills the frame.
        const QImage shown = image.width() >= image.height()
                                 ? image.scaledToWidth(pictureSide, Qt::SmoothTransformation)
                                 : image.scaledToHeight(pictureSide, Qt::SmoothTransformation);
        // A 400 by 300 image is shown here at 128 by 96, and a 300 by 400 one at 96 by 128.
        m_picture->setPixmap(QPixmap::fromImage(shown));
    } else {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(m_photo.isEmpty() ? tr("No picture") : tr("Picture not shown"));
    }
    // The remove button is enabled whenever bytes are held, including bytes that do not decode.
    m_remove->setEnabled(!m_photo.isEmpty());
}

QByteArray ContactPhotoBox::storable(const QByteArray& data)
{
    // Data that starts with one of these format signatures is never re-encoded: it is kept byte
    // for byte if Qt can decode it and rejected otherwise.
    if (data.startsWith("\xFF\xD8\xFF") || data.startsWith("\x89PNG\r\n\x1A\n") ||
        data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QImage::fromData(data).isNull() ? QByteArray() : data;
    // Anything else that Qt can decode, such as a BMP, comes back as PNG bytes. Data that does not
    // decode gives an empty array, which choose treats as failure.
    const QImage image = QImage::fromData(data);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool ContactPhotoBox::choose()
{
    const QString path = Dialogs::instance().openFileName(
        window(), tr("Choose a Picture"), QString(),
        tr("Pictures (*.jpg *.jpeg *.png *.gif *.bmp *.webp);;All files (*)"));
    if (path.isEmpty())
        return false;
    QFile file(path);
    const QByteArray picture =
        file.open(QIODevice::ReadOnly) ? storable(file.readAll()) : QByteArray();
    if (picture.isEmpty()) {
        ShowMessageBox(false, false, false, true, QStringLiteral("Lumaret"), tr("Picture"),
                       tr("\"%1\" could not be read as a picture.").arg(path));
        return false;
    }
    // Choosing the same picture again counts as success but emits no changed signal, so the window
    // is not marked modified.
    if (picture == m_photo)
        return true;
    m_photo = picture;
    showPicture();
    emit changed();
    return true;
}
