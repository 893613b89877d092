#pragma once

// The host's own top-level window around the plug-in's view, decorated by the window manager as a
// desktop's is; it follows the size the view asks for. Closing deletes the view as a host does.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace tn::windowload
{

class HostWindow : public juce::Component
{
public:
    /** hostScale: the content scale the host gives the view (its interface scale). */
    HostWindow (juce::AudioProcessorEditor* viewToShow, float hostScale) : view (viewToShow)
    {
        view->setScaleFactor (hostScale);
        addAndMakeVisible (*view);
        setSize (view->getWidth(), view->getHeight());
        setTopLeftPosition (40, 40);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~HostWindow() override
    {
        // The framework's X11 embedding posts calls holding a raw pointer to the embedding when
        // the view changes size: they run before the view goes.
        for (int round = 0; round < 3; ++round)
        {
            auto done = std::make_shared<std::atomic<bool>> (false);
            juce::MessageManager::callAsync ([done] { *done = true; });

            for (int i = 0; i < 400 && ! *done; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        removeChildComponent (view.get());
        view.reset();
    }

    juce::Point<int> getViewSize() const { return { view->getWidth(), view->getHeight() }; }

private:
    void childBoundsChanged (juce::Component*) override { setSize (view->getWidth(), view->getHeight()); }

    std::unique_ptr<juce::AudioProcessorEditor> view;
};

} // namespace tn::windowload
