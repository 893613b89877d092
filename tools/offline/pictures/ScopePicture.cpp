// The stereo scope in the picture channel: built on the processor's engine, given each new
// snapshot and a tick every frame as the window gives them, its legend switches from the layout.

#include "RestingMouse.h"
#include "ViewCatalogue.h"

#include "shared/Fonts.h"
#include "views/scope/StereoScope.h"

namespace tn::offline
{

namespace
{
    class ScopePicture : public DrivenView
    {
    public:
        ScopePicture (TonmirraProcessor& processor, const PictureRequest& request)
            : view (processor.engine)
        {
            view.scale = request.scale > 0.0f ? request.scale : 1.0f;
            view.setDotsShown (processor.uiState.getProperty ("scopeMix", true),
                               processor.uiState.getProperty ("scopeRef", true));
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
        std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();
        StereoScope view;
    };

    const ViewRegistration registration ({ "scope", { 232, 330 }, [] (TonmirraProcessor& processor, const PictureRequest& request)
    {
        return std::make_unique<ScopePicture> (processor, request);
    } });
}

} // namespace tn::offline
