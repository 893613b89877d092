// --render-view menu and menupresets: the main menu as a click on Menu opens it, with its Skins (or
// Presets) sub-menu open, drawn by the window's look-and-feel below a Menu button where the window's
// top bar holds it. The preset files are those of the run's home folder.

#include "ViewCatalogue.h"

#include "editor/menu/MainMenu.h"
#include "shared/Fonts.h"
#include "shared/LookAndFeel.h"
#include "shared/MenuButton.h"
#include "shared/Palette.h"

namespace tn::offline
{

namespace
{

class MenuPicture : public DrivenView
{
public:
    MenuPicture (const PictureRequest& request, int subMenuPosition)
        : scale (request.scale > 0.0f ? request.scale : 1.0f), position (subMenuPosition)
    {
        lookAndFeel.scale = scale * vl::getTextScale();
        window.setLookAndFeel (&lookAndFeel);
        window.addAndMakeVisible (menuButton);
    }

    ~MenuPicture() override
    {
        menu.close();
        window.setLookAndFeel (nullptr);
    }

    juce::Component& getComponent() override   { return window; }

    void frame (const AnalysisSnapshot*, double) override {}

    void pose (const PictureRequest& request) override
    {
        const auto s = scale, st = lookAndFeel.scale;
        const auto r = [] (float length) { return juce::roundToInt (length); };

        // Room for the menu (about 200 x 150 design pixels) and the sub-menu beside it.
        if (request.size.x <= 0)
            window.setSize (r (440.0f * st) + 40, r (40.0f * s + 170.0f * st) + 20);

        // As the top bar places it: 14 from the right edge, 9 from the top.
        menuButton.scale = st;
        menuButton.setBounds (window.getWidth() - r (14.0f * s) - r (30.0f * st), r (9.0f * s), r (30.0f * st), r (22.0f * st));

        menu.show (menu.build (MainMenuState::current (st), {}), menuButton, lookAndFeel, &window);

        // The sub-menu's item by keys, as a hand would point at it, then its sub-menu.
        for (int i = 0; i <= position; ++i)
            if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && menu.getWindow() != nullptr)
                modal->keyPressed (juce::KeyPress (i < position ? juce::KeyPress::downKey : juce::KeyPress::rightKey));
    }

private:
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (vl::colours::backgroundDark)); }
    };

    const float scale;
    const int position;   // of the sub-menu shown: 1 Presets, 2 Skins
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();   // as a window holds them
    vl::LookAndFeel lookAndFeel;
    Window window;
    vl::MenuButton menuButton;
    MainMenu menu;
};

const ViewRegistration skins ({ "menu", { 480, 230 },
    [] (TonmirraProcessor&, const PictureRequest& request) -> std::unique_ptr<DrivenView>
    {
        return std::make_unique<MenuPicture> (request, 2);
    }, true });

const ViewRegistration presets ({ "menupresets", { 480, 230 },
    [] (TonmirraProcessor&, const PictureRequest& request) -> std::unique_ptr<DrivenView>
    {
        return std::make_unique<MenuPicture> (request, 1);
    }, true });

} // namespace

} // namespace tn::offline
