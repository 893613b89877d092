// --render-view savepreset: the save-preset dialog as the menu opens it, centred on the window,
// with a name typed into its field.

#include "ViewCatalogue.h"

#include "editor/menu/SavePresetDialog.h"
#include "shared/Fonts.h"
#include "shared/LookAndFeel.h"
#include "shared/Palette.h"

namespace tn::offline
{

namespace
{

class SavePresetPicture : public DrivenView
{
public:
    SavePresetPicture (TonmirraProcessor&, const PictureRequest& request)
    {
        lookAndFeel.scale = (request.scale > 0.0f ? request.scale : 1.0f) * vl::getTextScale();
        window.setLookAndFeel (&lookAndFeel);
    }

    ~SavePresetPicture() override
    {
        dialog.close();
        window.setLookAndFeel (nullptr);
    }

    juce::Component& getComponent() override   { return window; }

    void frame (const AnalysisSnapshot*, double) override {}

    void pose (const PictureRequest&) override
    {
        dialog.open (window, lookAndFeel, {});

        if (auto* field = dialog.getDialog()->getTextEditor ("name"))
            field->setText (" Mix: Take 2? ");
    }

private:
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (vl::colours::backgroundDark)); }
    };

    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();   // as a window holds them
    vl::LookAndFeel lookAndFeel;
    Window window;
    SavePresetDialog dialog;
};

const ViewRegistration registration ({ "savepreset", { 560, 300 },
    [] (TonmirraProcessor& processor, const PictureRequest& request) -> std::unique_ptr<DrivenView>
    {
        return std::make_unique<SavePresetPicture> (processor, request);
    }, true });

} // namespace

} // namespace tn::offline
