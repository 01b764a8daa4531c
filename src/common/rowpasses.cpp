/*
 * Splits a long job over timer passes: `allow` raises the permitted count by one part and re-arms
 * the timer until `count` is reached, so 1200 rows go 500, 1000, 1200.
 */
#include "common/rowpasses.h"

#include <algorithm>

RowPasses::RowPasses(std::function<void()> pass, QObject* parent) : QObject(parent), pass_(std::move(pass))
{
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { pass_(); });
}

int RowPasses::allow(int count)
{
    written_ = std::min(count, written_ + rowsPerPass);
    if (written_ < count)
        timer_.start();
    else
        timer_.stop();
    return written_;
}

void RowPasses::finish()
{
    while (timer_.isActive()) {
        timer_.stop();
        pass_();
    }
}
