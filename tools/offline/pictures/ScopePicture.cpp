// The stereo scope in the picture channel: built on the processor's engine, given each new
// snapshot and a tick every frame as the window gives them, its legend switches from the layout.

#include "TickedPicture.h"

#include "engine/TonmirraProcessor.h"
#include "views/scope/StereoScope.h"

namespace tn::offline
{

namespace
{
    const ViewRegistration scopeRegistration ({ "scope", { 232, 330 }, [] (TonmirraProcessor& processor, const PictureRequest& request)
    {
        auto picture = std::make_unique<TickedPicture<StereoScope>> (request, processor.engine);
        picture->view.setDotsShown (processor.uiState.getProperty ("scopeMix", true),
                                    processor.uiState.getProperty ("scopeRef", true));
        return picture;
    } });
}

} // namespace tn::offline
