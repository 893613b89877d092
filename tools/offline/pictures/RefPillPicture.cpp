// The reference pill in the picture channel: given the processor's reference state every display
// frame as the window gives it, then sized as the top bar sizes it. Asked to show loading, the
// reference is cleared and loaded again, as a new drop with no file installed.

#include "ViewCatalogue.h"

#include "shared/Palette.h"
#include "views/ReferenceFileName.h"
#include "views/refpill/RefPill.h"

namespace tn::offline
{
namespace
{

class DrivenRefPill : public DrivenView
{
public:
    DrivenRefPill (TonmirraProcessor& p, const PictureRequest& request)
        : processor (p), scale (request.scale > 0.0f ? request.scale : 1.0f)
    {
        pill.scale = scale * vl::getTextScale();
    }

    juce::Component& getComponent() override   { return pill; }

    void frame (const AnalysisSnapshot*, double) override   { update(); }

    void pose (const PictureRequest& request) override
    {
        if (request.loading)
        {
            const juce::File file (processor.getReferencePath());
            processor.clearReference();

            if (juce::File::isAbsolutePath (file.getFullPathName()))
                processor.loadReference (file);
        }

        update();

        if (request.size.x <= 0)
            pill.setSize (pill.getPreferredWidth(), juce::roundToInt (24.0f * scale * vl::getTextScale()));
    }

private:
    void update()
    {
        const auto hasFile = processor.hasReference();
        pill.setState (hasFile ? referenceDisplayName (processor.getReferencePath()) : juce::String(),
                       processor.isLoading() && ! hasFile, processor.getReferenceMessage(), processor.isReferenceAvailable(),
                       (bool) processor.uiState.getProperty ("refStrip", true));
    }

    TonmirraProcessor& processor;
    float scale;
    RefPill pill;
};

const ViewRegistration refPillRegistration ({ "refpill", { 230, 24 }, [] (TonmirraProcessor& p, const PictureRequest& r)
                                       { return std::make_unique<DrivenRefPill> (p, r); } });

} // namespace
} // namespace tn::offline
