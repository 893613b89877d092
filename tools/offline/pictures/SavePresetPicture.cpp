// --render-view savepreset: the save-preset dialog as the menu opens it, centred on the window,
// with a name typed into its field.

#include "WindowPicture.h"

#include "editor/menu/SavePresetDialog.h"

namespace tn::offline
{

namespace
{

class SavePresetPicture : public WindowPicture
{
public:
    explicit SavePresetPicture (const PictureRequest& request)
        : WindowPicture (request)
    {
        lookAndFeel.scale = scale * vl::getTextScale();
    }

    ~SavePresetPicture() override   { dialog.close(); }

    void pose (const PictureRequest&) override
    {
        dialog.open (window, lookAndFeel, lookAndFeel.scale, {});

        if (auto* field = dialog.getDialog()->getTextEditor ("name"))
            field->setText (" Mix: Take 2? ");
    }

private:
    SavePresetDialog dialog;
};

const ViewRegistration savePresetRegistration ({ "savepreset", { 560, 300 },
    [] (TonmirraProcessor&, const PictureRequest& request) -> std::unique_ptr<DrivenView>
    {
        return std::make_unique<SavePresetPicture> (request);
    }, true });

} // namespace

} // namespace tn::offline
