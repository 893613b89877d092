// The band strip in the picture channel, fed every frame as the window feeds it: each new
// snapshot, the crossovers, the solo bits and the focused region, its band count following the
// solo. "bands" starts with the count the layout keeps (7 by default), "bands3" with 3 bands, as
// after the user chose them.

#include "RestingMouse.h"
#include "ViewCatalogue.h"

#include "shared/Fonts.h"
#include "views/bands/BandStrip.h"

namespace tn::offline
{

namespace
{
    class BandsPicture : public DrivenView
    {
    public:
        BandsPicture (TonmirraProcessor& p, const PictureRequest& request, int startCount)
            : processor (p)
        {
            view.scale = request.scale > 0.0f ? request.scale : 1.0f;
            view.setBandCount (startCount);
        }

        juce::Component& getComponent() override   { return view; }

        void frame (const AnalysisSnapshot* fresh, double) override
        {
            if (fresh != nullptr)
                view.setAnalysis (*fresh);

            const auto& parameters = processor.parameters;
            view.setCrossovers (parameters.getRawParameterValue (ParamIds::xoverLow)->load(),
                                parameters.getRawParameterValue (ParamIds::xoverHigh)->load());

            const auto bits = processor.getBandSoloMode();
            const auto focus = processor.getFocusRegion();
            view.setSoloBits (bits);

            if (focus != view.getSoloRegion())
                view.setSoloRegion (focus);

            if (bits != 0)
                view.setBandCount (3);
            else if (focus >= 0)
                view.setBandCount (7);
        }

        void pose (const PictureRequest& request) override
        {
            if (request.hover)
                restMouseOn (view, *request.hover);
        }

    private:
        TonmirraProcessor& processor;
        std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();
        BandStrip view;
    };

    const ViewRegistration bands ({ "bands", { 800, 52 }, [] (TonmirraProcessor& p, const PictureRequest& request)
    {
        return std::make_unique<BandsPicture> (p, request, (int) p.uiState.getProperty ("soloBands", 7));
    } });

    const ViewRegistration bands3 ({ "bands3", { 800, 52 }, [] (TonmirraProcessor& p, const PictureRequest& request)
    {
        return std::make_unique<BandsPicture> (p, request, 3);
    } });
}

} // namespace tn::offline
