// --render-view about: the about panel as the menu opens it, in its call-out box at a Menu button
// placed where the window's top bar holds it, at the window scale times the text scale.

#include "WindowPicture.h"

#include "editor/update/AboutCallOut.h"

namespace tn::offline
{

namespace
{

class AboutPicture : public WindowPicture
{
public:
    explicit AboutPicture (const PictureRequest& request) : WindowPicture (request) {}

    ~AboutPicture() override   { callOut.close(); }

    void pose (const PictureRequest& request) override
    {
        const auto s = scale, st = scale * vl::getTextScale();
        const auto r = [] (float length) { return juce::roundToInt (length); };

        // Room for the panel (320 x 214 design pixels) in its box below the button.
        if (request.size.x <= 0)
            window.setSize (r (320.0f * st) + 120, r (9.0f * s) + r (22.0f * st) + r (214.0f * st) + 60);

        placeMenuButton (st);
        showAboutCallOut (callOut, window, menuButton.getBounds(), scale);
    }

private:
    OwnedCallOut callOut;
};

const ViewRegistration aboutRegistration ({ "about", { 440, 305 },
    [] (TonmirraProcessor&, const PictureRequest& request) -> std::unique_ptr<DrivenView>
    {
        return std::make_unique<AboutPicture> (request);
    } });

} // namespace

} // namespace tn::offline
