#pragma once

#include <QAbstractButton>

// One picture button of the main window's tool button array. The buttons are
// told apart by their index; pressing draws a single-line border around the
// picture until the mouse is released.
class ImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    ImageButton(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    QSize sizeHint() const override;

signals:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
};
