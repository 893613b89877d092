#include "FrameClock.h"

#include "ManualFrames.h"

namespace tn
{

namespace
{
    double secondsNow() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }
}

FrameClock::FrameClock (juce::Component& windowToRun, WindowOnScreen& screenToAsk, std::function<void (double)> frameToRun)
    : window (windowToRun), frame (std::move (frameToRun)), screen (screenToAsk)
{
    window.addComponentListener (this);
    listen (true);
}

FrameClock::~FrameClock()
{
    listen (false);
    window.removeComponentListener (this);
}

void FrameClock::onVBlank()
{
    if (manualFrames())
        return;

    const auto now = secondsNow();

    // The window's work since the last blank: the frame run there, and the paints the peer ran
    // after it (or for anything else).
    auto work = callbackWork;

    if (callbackEnd > 0.0 && paintEnd > callbackEnd)
        work += paintEnd - callbackEnd;

    if (! WindowOnScreen::isVisibleInWindow (window))
    {
        listen (false);
        return;
    }

    if (now >= nextScreenCheck)
    {
        nextScreenCheck = now + screenCheckInterval;

        if (! screen.isOnScreen())
        {
            listen (false);
            return;
        }
    }

    if (pacer.onBlank (now, work))
        frame (now);

    callbackEnd = secondsNow();
    callbackWork = callbackEnd - now;
}

void FrameClock::windowPainted()
{
    paintEnd = secondsNow();

    if (peer == nullptr && ! manualFrames() && screen.isOnScreen())
    {
        listen (true);
        nextScreenCheck = paintEnd + screenCheckInterval;
    }
}

void FrameClock::componentParentHierarchyChanged (juce::Component&)
{
    listen (true);
}

void FrameClock::componentVisibilityChanged (juce::Component&)
{
    listen (true);
}

void FrameClock::listen (bool on)
{
    auto* wanted = on ? window.getPeer() : nullptr;

    if (peer != nullptr && peer != wanted && juce::ComponentPeer::isValidPeer (peer))
        peer->removeVBlankListener (this);

    // Added again even to the same peer: a peer that went and a new one at its address.
    if (wanted != nullptr)
    {
        wanted->addVBlankListener (this);

        if (wanted != peer)
        {
            pacer.restart();
            callbackEnd = callbackWork = 0.0;
            nextScreenCheck = 0.0;
        }
    }

    peer = wanted;
}

} // namespace tn
