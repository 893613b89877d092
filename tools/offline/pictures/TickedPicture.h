#pragma once

// A panel in the picture channel that the window drives with each new snapshot and a tick every
// frame (the dynamics panel, the stereo scope): built with its own arguments, at the request's
// scale, and rested on by the mouse where the request says.

#include "RestingMouse.h"
#include "ViewCatalogue.h"

#include "shared/Fonts.h"

#include <utility>

namespace tn::offline
{

template <typename View>
class TickedPicture : public DrivenView
{
public:
    template <typename... Arguments>
    explicit TickedPicture (const PictureRequest& request, Arguments&&... arguments)
        : view (std::forward<Arguments> (arguments)...)
    {
        view.scale = request.scale > 0.0f ? request.scale : 1.0f;
    }

    juce::Component& getComponent() override   { return view; }

    void frame (const AnalysisSnapshot* fresh, double dt) override
    {
        if (fresh != nullptr)
            view.setAnalysis (*fresh);

        view.tick (dt);
    }

    void pose (const PictureRequest& request) override
    {
        if (request.hover)
            restMouseOn (view, *request.hover);
    }

private:
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();   // before the view, which paints with them

public:
    View view;
};

} // namespace tn::offline
