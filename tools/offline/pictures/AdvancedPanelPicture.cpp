// --render-view advanced: the advanced panel as the menu opens it, in its call-out box below a Menu
// button, with the graph's range from the layout and the send row where the processor has the send
// link.

#include "WindowPicture.h"

#include "editor/panels/AdvancedPanel.h"

namespace tn::offline
{

namespace
{

class AdvancedPanelPicture : public WindowPicture
{
public:
    AdvancedPanelPicture (TonmirraProcessor& processor, const PictureRequest& request)
        : WindowPicture (request),
          panel ((float) (double) processor.uiState.getProperty ("fmin", 30.0),
                 (float) (double) processor.uiState.getProperty ("fmax", 20000.0),
                 scale * vl::getTextScale(), {}, {}, processor.isLinkAvailable())
    {
        window.addAndMakeVisible (menuButton);
    }

    ~AdvancedPanelPicture() override   { box.reset(); }

    void pose (const PictureRequest& request) override
    {
        const auto t = vl::getTextScale();
        const auto r = [this] (float length) { return juce::roundToInt (length * scale); };
        const auto buttonWidth = r (30.0f * t), buttonHeight = r (22.0f * t);

        // The box takes the panel and a 20-pixel border; it hangs below the button, its arrow at
        // the button's middle, when that middle lies 40 pixels or more from the window's right
        // edge (nearer the edge the framework lays the box over the button).
        if (request.size.x <= 0)
            window.setSize (panel.getWidth() + 100, r (9.0f) + buttonHeight + panel.getHeight() + 60);

        menuButton.scale = scale * t;
        menuButton.setBounds (window.getWidth() - 60 - buttonWidth / 2, r (9.0f), buttonWidth, buttonHeight);
        box = std::make_unique<juce::CallOutBox> (panel, menuButton.getBounds(), &window);
    }

private:
    AdvancedPanel panel;
    std::unique_ptr<juce::CallOutBox> box;
};

const ViewRegistration advancedPanelRegistration ({ "advanced", { 370, 376 },
    [] (TonmirraProcessor& processor, const PictureRequest& request) -> std::unique_ptr<DrivenView>
    {
        return std::make_unique<AdvancedPanelPicture> (processor, request);
    } });

} // namespace

} // namespace tn::offline
