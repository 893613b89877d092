// --render-view menu and menupresets: the main menu as a click on Menu opens it, with its Skins (or
// Presets) sub-menu open, drawn by the window's look-and-feel below a Menu button where the window's
// top bar holds it. The preset files are those of the run's home folder.

#include "WindowPicture.h"

#include "editor/menu/MainMenu.h"

namespace tn::offline
{

namespace
{

class MenuPicture : public WindowPicture
{
public:
    MenuPicture (const PictureRequest& request, int subMenuPosition)
        : WindowPicture (request), position (subMenuPosition)
    {
        lookAndFeel.scale = scale * vl::getTextScale();
    }

    ~MenuPicture() override   { menu.close(); }

    void pose (const PictureRequest& request) override
    {
        const auto s = scale, st = lookAndFeel.scale;
        const auto r = [] (float length) { return juce::roundToInt (length); };

        // Room for the menu (about 200 x 150 design pixels) and the sub-menu beside it.
        if (request.size.x <= 0)
            window.setSize (r (440.0f * st) + 40, r (40.0f * s + 170.0f * st) + 20);

        placeMenuButton (st);

        menu.show (menu.build (MainMenuState::current (st), {}), menuButton, lookAndFeel, &window);

        // The sub-menu's item by keys, as a hand would point at it, then its sub-menu.
        for (int i = 0; i <= position; ++i)
            if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && menu.getWindow() != nullptr)
                modal->keyPressed (juce::KeyPress (i < position ? juce::KeyPress::downKey : juce::KeyPress::rightKey));
    }

private:
    const int position;   // of the sub-menu shown: 1 Presets, 2 Skins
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
