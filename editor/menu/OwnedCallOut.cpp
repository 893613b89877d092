#include "OwnedCallOut.h"

namespace tn
{

OwnedCallOut::~OwnedCallOut()
{
    close();
}

void OwnedCallOut::open (std::unique_ptr<juce::Component> newPanel, juce::Rectangle<int> area, juce::Component& parent)
{
    close();

    panel = std::move (newPanel);
    box = std::make_unique<juce::CallOutBox> (*panel, area, &parent);

    // The framework can point the arrow only at a point twice the box's border or more from the
    // parent's edges; at a target nearer an edge (the Menu button, 14 pixels from the window's
    // right edge) it lays the box over the target instead. Aim at the target's part that lies
    // far enough in.
    const auto margin = 2 * box->getBorderSize();
    const auto centreX = juce::jlimit (juce::jmin (margin, parent.getWidth() / 2), juce::jmax (parent.getWidth() - margin, parent.getWidth() / 2),
                                       area.getCentreX());
    box->updatePosition (area.translated (centreX - area.getCentreX(), 0), parent.getLocalBounds());

    // Modal as the framework's own call-out, so that a click outside dismisses it. The completion
    // runs from a later message, also after this object closed the box; it only acts on its box.
    juce::Component::SafePointer<juce::CallOutBox> shown (box.get());

    box->enterModalState (true, juce::ModalCallbackFunction::create ([this, shown] (int)
    {
        if (shown != nullptr && shown == box.get())
            close();
    }), false);
}

void OwnedCallOut::close()
{
    // The panel first: taken out of its box alive, it would lose the keyboard focus and could
    // still react to that.
    auto closingBox = std::move (box);
    auto closingPanel = std::move (panel);
    closingPanel.reset();
    closingBox.reset();
}

} // namespace tn
