// The drop overlay in the picture channel, as the window shows it while a file is dragged over
// it: the dragged file is the run's reference file (none: the formats that can be dropped).

#include "ViewCatalogue.h"

#include "shared/Palette.h"
#include "views/DropOverlay.h"
#include "views/ReferenceFileName.h"

namespace tn::offline
{
namespace
{

class DrivenDropOverlay : public DrivenView
{
public:
    DrivenDropOverlay (TonmirraProcessor& p, const PictureRequest& request)
        : processor (p)
    {
        overlay.scale = (request.scale > 0.0f ? request.scale : 1.0f) * vl::getTextScale();
    }

    juce::Component& getComponent() override   { return overlay; }

    void frame (const AnalysisSnapshot*, double) override {}

    void pose (const PictureRequest&) override
    {
        overlay.fileName = referenceFileName (processor.getReferencePath());
    }

private:
    TonmirraProcessor& processor;
    DropOverlay overlay;
};

// The window below the top bar at scale 1, inset by 8 pixels.
const ViewRegistration dropOverlayRegistration ({ "dropoverlay", { 800, 524 }, [] (TonmirraProcessor& p, const PictureRequest& r)
                                       { return std::make_unique<DrivenDropOverlay> (p, r); } });

} // namespace
} // namespace tn::offline
