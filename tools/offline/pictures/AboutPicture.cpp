// --render-view about: the about panel as the menu opens it, in its call-out box at a Menu button
// placed where the window's top bar holds it, at the window scale times the text scale.

#include "ViewCatalogue.h"

#include "editor/update/AboutCallOut.h"
#include "shared/Fonts.h"
#include "shared/LookAndFeel.h"
#include "shared/MenuButton.h"
#include "shared/Palette.h"

namespace tn::offline
{

namespace
{

class AboutPicture : public DrivenView
{
public:
    AboutPicture (TonmirraProcessor&, const PictureRequest& request)
        : scale (request.scale > 0.0f ? request.scale : 1.0f)
    {
        window.setLookAndFeel (&lookAndFeel);
        window.addAndMakeVisible (menuButton);
    }

    ~AboutPicture() override
    {
        callOut.close();
        window.setLookAndFeel (nullptr);
    }

    juce::Component& getComponent() override   { return window; }

    void frame (const AnalysisSnapshot*, double) override {}

    void pose (const PictureRequest& request) override
    {
        const auto s = scale, st = scale * vl::getTextScale();
        const auto r = [] (float length) { return juce::roundToInt (length); };

        // Room for the panel (320 x 214 design pixels) in its box below the button.
        if (request.size.x <= 0)
            window.setSize (r (320.0f * st) + 120, r (9.0f * s) + r (22.0f * st) + r (214.0f * st) + 60);

        // As the top bar places it: 14 from the right edge, 9 from the top.
        menuButton.scale = st;
        menuButton.setBounds (window.getWidth() - r (14.0f * s) - r (30.0f * st), r (9.0f * s), r (30.0f * st), r (22.0f * st));
        showAboutCallOut (callOut, window, menuButton.getBounds(), scale);
    }

private:
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (vl::colours::backgroundDark)); }
    };

    const float scale;
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();   // as a window holds them
    vl::LookAndFeel lookAndFeel;
    Window window;
    vl::MenuButton menuButton;
    OwnedCallOut callOut;
};

const ViewRegistration registration ({ "about", { 440, 305 },
    [] (TonmirraProcessor& processor, const PictureRequest& request) -> std::unique_ptr<DrivenView>
    {
        return std::make_unique<AboutPicture> (processor, request);
    } });

} // namespace

} // namespace tn::offline
