// The dynamics panel in the picture channel: given each new snapshot and a tick every frame, as
// the window gives them.

#include "RestingMouse.h"
#include "ViewCatalogue.h"

#include "shared/Fonts.h"
#include "views/dynamics/DynamicsPanel.h"

namespace tn::offline
{

namespace
{
    class DynamicsPicture : public DrivenView
    {
    public:
        explicit DynamicsPicture (const PictureRequest& request)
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
        std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();
        DynamicsPanel view;
    };

    const ViewRegistration registration ({ "dynamics", { 156, 330 }, [] (TonmirraProcessor&, const PictureRequest& request)
    {
        return std::make_unique<DynamicsPicture> (request);
    } });
}

} // namespace tn::offline
