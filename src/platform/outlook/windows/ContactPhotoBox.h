#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QPushButton;

// A contact's picture: shown, replaced by one chosen from a file, removed.
// It holds the bytes the card will keep, so that a picture left alone is
// written back exactly as it came.
class ContactPhotoBox final : public QWidget
{
    Q_OBJECT

public:
    explicit ContactPhotoBox(QWidget* parent = nullptr);

    QByteArray photo() const { return m_photo; }
    void setPhoto(const QByteArray& photo);

    // Asks for a picture file and takes it; false when the person cancels
    // or the file is no picture (they are told).
    bool choose();

    // A picture in a form every card reader shows: JPEG, PNG and GIF as they
    // are, any other picture Qt reads as PNG; empty for anything else.
    static QByteArray storable(const QByteArray& data);

signals:
    void changed();

private:
    void showPicture();

    QByteArray m_photo;
    QLabel* m_picture;
    QPushButton* m_change;
    QPushButton* m_remove;
};
