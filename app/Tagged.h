#pragma once

// The window's components carry a general-purpose integer of their own: the blink
// phase of the waiting timer, the stimulus count of a demonstration button.

#include <QPushButton>
#include <QTimer>

template <class Base>
class TTagged : public Base {
public:
    using Base::Base;
    int Tag = 0;
};

using TTimer = TTagged<QTimer>;
using TBitBtn = TTagged<QPushButton>;
