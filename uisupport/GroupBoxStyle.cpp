/*
 * Places and paints group boxes with the caption on the top frame line, and leaves other complex
 * controls to the Fusion style it wraps. The painting asks subControlRect for the frame and the
 * caption, so layout and drawing share one geometry, and both follow the option's font.
 */
#include "GroupBoxStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
constexpr int CaptionLeft = 8;
constexpr int CaptionPadding = 2;
}

TGroupBoxStyle::TGroupBoxStyle() : QProxyStyle(QStyleFactory::create("Fusion"))
{
}

QRect TGroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                     SubControl subControl, const QWidget* widget) const
{
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !group)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    const QFontMetrics metrics = option->fontMetrics;
    const int captionHeight = metrics.height();
    switch (subControl) {
    case SC_GroupBoxFrame:
        // The frame starts halfway down the caption: with a font 14 pixels high its line runs at
        // 7, while the contents begin at 14.
        return option->rect.adjusted(0, captionHeight / 2, 0, 0);
    case SC_GroupBoxContents:
        return option->rect.adjusted(2, captionHeight, -2, -2);
    case SC_GroupBoxLabel: {
        const int width = metrics.horizontalAdvance(group->text) + 2 * CaptionPadding;
        return QRect(option->rect.left() + CaptionLeft, option->rect.top(), width, captionHeight);
    }
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void TGroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const
{
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !group) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }

    // An etched one-pixel frame, interrupted by the caption; nothing lies inside
    // SC_GroupBoxContents, which TFramedWidget relies on when only its inside is exposed.
    const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget).adjusted(0, 0, -1, -1);
    const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->save();
    painter->setClipRegion(QRegion(option->rect).subtracted(label));
    // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width, hence the
    // trimming. In a box 100 pixels wide the dark line spans columns 0 to 98 and the light one 1
    // to 99.
    painter->setPen(group->palette.color(QPalette::Dark));
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    painter->setPen(group->palette.color(QPalette::Light));
    painter->drawRect(frame.adjusted(1, 1, 0, 0));
    painter->restore();

    const QPalette::ColorRole role = group->state & State_Enabled ? QPalette::WindowText : QPalette::NoRole;
    // Drawn after restore(), because the clip above cuts out the very place of the caption.
    drawItemText(painter, label, Qt::AlignCenter | Qt::TextShowMnemonic, group->palette,
                 group->state & State_Enabled, group->text, role);
}
