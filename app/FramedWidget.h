#pragma once

#include <QPaintEvent>

// A frame-drawing widget (a panel, a group box) that leaves its drawing out when only its
// inside needs painting. Its frame and caption lie outside the contents rectangle, and
// its background, when it has one, is filled before its paint event, so inside there is
// nothing for it to draw. While a run is awaited the waiting labels blink inside
// "Wyniki" on the control page five times a second: drawing the group's caption and the
// page's frame again for each blink was most of what a waiting console spent.
template <class Base>
class TFramedWidget : public Base {
public:
    using Base::Base;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (this->contentsRect().contains(event->rect()))
            return;
        Base::paintEvent(event);
    }
};
