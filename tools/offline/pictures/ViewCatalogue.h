#pragma once

#include "PictureRequest.h"

#include "engine/analysis/AnalysisSnapshot.h"
#include "engine/TonmirraProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tn::offline
{

/** A view as the picture channel drives it: built on the processor before the run, given every
    display frame of the run in audio time as the window would give it, then posed and painted. */
class DrivenView
{
public:
    virtual ~DrivenView() = default;

    /** The view to paint; its bounds are set by the channel. */
    virtual juce::Component& getComponent() = 0;

    /** One display frame: the newest snapshot when its serial changed since the last frame
        (else null), the per-frame settings read from the processor, then the animation step. */
    virtual void frame (const AnalysisSnapshot* fresh, double dt) = 0;

    /** After the run, before the picture: hover, zoom and the like as the request asks. */
    virtual void pose (const PictureRequest&) {}
};

/** One view the channel can draw. */
struct ViewEntry
{
    juce::String name;
    juce::Point<int> defaultSize;   // at scale 1
    std::function<std::unique_ptr<DrivenView> (TonmirraProcessor&, const PictureRequest&)> make;
    bool needsDisplay = false;      // opens windows of its own (menus, dialogs): only with a display
};

/** The views the channel can draw, by name; each view's driver adds itself with a
    ViewRegistration in its own source file. */
struct ViewCatalogue
{
    static std::vector<ViewEntry>& entries();
    static const ViewEntry* find (const juce::String& name);
};

struct ViewRegistration
{
    explicit ViewRegistration (ViewEntry entry)   { ViewCatalogue::entries().push_back (std::move (entry)); }
};

} // namespace tn::offline
