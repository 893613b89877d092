#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tn
{

/** Tells its owner, once, that a window it opened something over no longer shows, while it is
    armed: a host closes a plug-in's window by hiding it, and what the window opened in windows of
    their own (the reference chooser) would stay on the screen without it. Whether the window
    shows is the owner's to say; it is asked a few times a second, and only while armed. Message
    thread only. */
class HiddenWindowWatch : private juce::Timer
{
public:
    /** isShown: whether the window shows now; onHidden: called once it does not, after which the
        watch is disarmed. */
    HiddenWindowWatch (std::function<bool()> isShown, std::function<void()> onHidden);
    ~HiddenWindowWatch() override;

    void arm();
    void disarm();
    bool isArmed() const   { return isTimerRunning(); }

    /** How often the window is asked about while armed. */
    static constexpr int intervalMs = 200;

private:
    void timerCallback() override;

    std::function<bool()> isShown;
    std::function<void()> onHidden;

    JUCE_DECLARE_NON_COPYABLE (HiddenWindowWatch)
};

} // namespace tn
