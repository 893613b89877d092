#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tn
{

/** A panel in a call-out box inside the window, owned here rather than by the framework, so
    that closing the window closes the box and destroys the panel at once. It behaves like the
    framework's asynchronous call-out: modal, dismissed by a click outside it or by Escape, after
    which the box and the panel are destroyed (from the framework's next message; nothing is left
    running once this object is gone). */
class OwnedCallOut
{
public:
    OwnedCallOut() = default;
    ~OwnedCallOut();

    /** Opens the panel in a box pointing at the area (in the parent's coordinates), at its part
        that lies at least twice the box's border inside the parent, so that the box hangs beside
        the area rather than over it; a box still open is closed first. */
    void open (std::unique_ptr<juce::Component> panel, juce::Rectangle<int> area, juce::Component& parent);

    /** Closes the box and destroys the panel now. */
    void close();

    bool isOpen() const noexcept                        { return box != nullptr; }
    juce::CallOutBox* getBox() const noexcept           { return box.get(); }
    juce::Component* getPanel() const noexcept          { return panel.get(); }

private:
    std::unique_ptr<juce::Component> panel;
    std::unique_ptr<juce::CallOutBox> box;

    JUCE_DECLARE_NON_COPYABLE (OwnedCallOut)
};

} // namespace tn
