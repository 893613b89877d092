// The dynamics panel in the picture channel, given each new snapshot and a tick every frame as
// the window gives them.

#include "TickedPicture.h"

#include "views/dynamics/DynamicsPanel.h"

namespace tn::offline
{

namespace
{
    const ViewRegistration dynamicsRegistration ({ "dynamics", { 156, 330 }, [] (TonmirraProcessor&, const PictureRequest& request)
    {
        return std::make_unique<TickedPicture<DynamicsPanel>> (request);
    } });
}

} // namespace tn::offline
