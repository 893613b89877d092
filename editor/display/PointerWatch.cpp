#include "PointerWatch.h"


#include <utility>

namespace tn
{

PointerWatch::PointerWatch (juce::Component& w, WindowOnScreen& s)
    : window (w), screen (s)
{
    window.addMouseListener (this, true);
    screen.onPointer = [this] (PointerOnDisplay display) { answered (display); };
}

PointerWatch::~PointerWatch()
{
    screen.onPointer = nullptr;
    window.removeMouseListener (this);
}

bool PointerWatch::isInWindow (const juce::Component* c) const
{
    return c != nullptr && (c == &window || window.isParentOf (c));
}

void PointerWatch::watch()
{
    if (! isTimerRunning())
    {
        disagreed = false;
        startTimer (intervalMs);
    }
}

bool PointerWatch::isWatched() const
{
    return window.getPeer() != nullptr
        && isInWindow (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

void PointerWatch::check()
{
    if (! isWatched())
    {
        stopTimer();
        disagreed = false;
        return;
    }

    screen.askPointer();
}

void PointerWatch::answered (PointerOnDisplay display)
{
    // The framework may have caught up while the display was answering.
    if (! isWatched())
        return;

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto dragging = source.isDragging();

    // A drag goes on outside the window while the button is held; hover needs the pointer over it.
    if (dragging ? display.buttonDown : display.overWindow)
    {
        disagreed = false;
        return;
    }

    // A leave or a release may still be on its way: only a disagreement that lasts counts.
    if (! std::exchange (disagreed, true))
        return;

    disagreed = false;
    const auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    juce::ModifierKeys::currentModifiers = mods;

    // What a handler does may close the window (and this watch with it).
    const juce::Component::SafePointer<juce::Component> alive (&window);

    const auto send = [&alive, mods] (juce::Point<float> at)
    {
        if (auto* p = alive != nullptr ? alive->getPeer() : nullptr)
            p->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };

    if (dragging)
        send (display.position);

    // Off the window: where the pointer is, or just off the window's corner where the display
    // has the pointer inside its bounds though not over it (the window hidden or covered there).
    if (alive == nullptr || display.overWindow || ! isInWindow (source.getComponentUnderMouse()))
        return;

    if (auto* p = window.getPeer())
        send (p->getBounds().withZeroOrigin().toFloat().contains (display.position) ? juce::Point<float> (-1.0f, -1.0f)
                                                                                     : display.position);
}

} // namespace tn
