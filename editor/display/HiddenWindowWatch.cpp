/*
 * Polls the owner's isShown every intervalMs while armed, and on the first negative answer disarms
 * and calls onHidden once.
 */
#include "HiddenWindowWatch.h"

#include <utility>

namespace tn
{

HiddenWindowWatch::HiddenWindowWatch (std::function<bool()> shown, std::function<void()> hidden)
    : isShown (std::move (shown)), onHidden (std::move (hidden))
{
}

HiddenWindowWatch::~HiddenWindowWatch()
{
    stopTimer();
}

void HiddenWindowWatch::arm()
{
    startTimer (intervalMs);
}

void HiddenWindowWatch::disarm()
{
    stopTimer();
}

void HiddenWindowWatch::timerCallback()
{
    if (isShown())
        return;

    // The timer stops before onHidden, so the callback may arm the watch again.
    stopTimer();
    onHidden();
}

} // namespace tn
