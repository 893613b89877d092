#include "ImageMenuItem.h"

#include "../../shared/LookAndFeel.h"

namespace tn
{

ImageMenuItem::ImageMenuItem()
    : juce::PopupMenu::CustomComponent (true)
{
    setInterceptsMouseClicks (false, false);   // the menu's own item takes them
}

void ImageMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    const auto* menuItem = getItem();

    if (menuItem == nullptr)
        return;

    getLookAndFeel().getIdealPopupMenuItemSize (menuItem->text, false, 0, idealWidth, idealHeight);

    // Room for the image where the look-and-feel puts it, between the tick's column and the text.
    if (menuItem->image != nullptr)
    {
        const auto layout = vl::layoutPopupImageItem ({ idealWidth, idealHeight }, menuItem->image->getDrawableBounds(), 0.0f);
        idealWidth += layout.image.toNearestInt().getWidth() + juce::roundToInt (layout.maxFontHeight * 0.5f);
    }
}

void ImageMenuItem::paint (juce::Graphics& g)
{
    if (const auto* menuItem = getItem())
        getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, menuItem->isEnabled, isItemHighlighted(),
                                            menuItem->isTicked, false, menuItem->text, {}, menuItem->image.get(),
                                            menuItem->colour != juce::Colour() ? &menuItem->colour : nullptr);
}

} // namespace tn
