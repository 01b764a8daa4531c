#pragma once

#include "player/myfakethreadclass.h"

#include <QPointer>

class TimedStartWindow;

// The player poll of one timed playlist: hands every active player of the
// list to its out-point check. The list's players have no out point, so the
// schedule check's end test is what ends them.
class TimedlistQTIdleThread : public MyFakeThreadClass {
    Q_OBJECT

public:
    static constexpr int pollPeriodMs = 50;

    using MyFakeThreadClass::MyFakeThreadClass;

    QPointer<TimedStartWindow> wind;

    void Action() override;
};
