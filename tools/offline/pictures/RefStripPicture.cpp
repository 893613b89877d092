// The reference strip in the picture channel: built on the processor with the loaded reference,
// ticked every display frame of the run as the window ticks it, then zoomed or set loading as
// asked and laid out at its preferred height.

#include "ViewCatalogue.h"

#include "shared/LookAndFeel.h"
#include "shared/Palette.h"
#include "views/refstrip/RefStrip.h"

namespace tn::offline
{
namespace
{

class DrivenRefStrip : public DrivenView
{
public:
    DrivenRefStrip (TonmirraProcessor& p, const PictureRequest& request)
        : processor (p), scale (request.scale > 0.0f ? request.scale : 1.0f), strip (p)
    {
        lookAndFeel.scale = scale * vl::getTextScale();
        strip.setLookAndFeel (&lookAndFeel);
        strip.scale = scale;
    }

    ~DrivenRefStrip() override   { strip.setLookAndFeel (nullptr); }

    juce::Component& getComponent() override   { return strip; }

    void frame (const AnalysisSnapshot*, double) override   { strip.tick(); }

    void pose (const PictureRequest& request) override
    {
        // The window gives the strip its preferred height at its scale.
        if (request.size.x <= 0)
            strip.setSize (strip.getWidth(), juce::roundToInt ((float) RefStrip::getPreferredHeight() * scale));

        if (request.timeView)
            strip.setView ((*request.timeView)[0], (*request.timeView)[1]);

        // The section analysed again: the strip says so while the loader works.
        if (request.loading)
            processor.setSection (processor.getSectionStart(), processor.getSectionEnd());

        strip.tick();
    }

private:
    TonmirraProcessor& processor;
    float scale;
    vl::LookAndFeel lookAndFeel;
    RefStrip strip;
};

const ViewRegistration refStripRegistration ({ "refstrip", { 1000, 124 }, [] (TonmirraProcessor& p, const PictureRequest& r)
                                       { return std::make_unique<DrivenRefStrip> (p, r); } });

} // namespace
} // namespace tn::offline
