#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle with a one-pixel outline on its outermost pixels: the grey bars
// beneath the result labels.
class TShape : public QWidget {
public:
    TShape(QWidget* parent, QColor brush, QColor pen);

    QColor BrushColor() const { return FBrush; }
    QColor PenColor() const { return FPen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FBrush;
    QColor FPen;
};
