#pragma once

#include <QProxyStyle>

// Fusion with group boxes drawn as the layout's coordinates assume: the caption sits on
// the frame line at the top, so the first control of a group starts 16 pixels below
// the group's top edge and stays inside the frame.
class TGroupBoxStyle : public QProxyStyle {
public:
    TGroupBoxStyle();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};
