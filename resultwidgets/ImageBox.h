#pragma once

#include <QImage>
#include <QWidget>

// Shows a bitmap of its own size, unscaled, from the top-left corner. The bitmap is
// empty until the first drawing creates it.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent);

    QImage& Picture() { return FPicture; }
    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
};
