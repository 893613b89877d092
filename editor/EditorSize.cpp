#include "TonmirraEditor.h"

#include "display/DisplayErrors.h"

#include "../shared/Palette.h"
#include "../shared/Settings.h"
#include "../views/ReferenceFileName.h"

#include <cmath>

namespace tn
{

float TonmirraEditor::computeUiScale (int stripDesignHeight) const
{
    return tn::computeUiScale (getWidth(), getHeight(), tn::getScaleWidth (currentSizeInputs()), stripDesignHeight);
}

int TonmirraEditor::getContentWidth() const
{
    return tn::getContentWidth (currentSizeInputs());
}

int TonmirraEditor::getMinimumWidth() const
{
    return tn::getMinimumWidth (currentSizeInputs());
}

int TonmirraEditor::getMinimumHeight() const
{
    return tn::getMinimumHeight (currentSizeInputs());
}

int TonmirraEditor::getTopBarHeight() const
{
    return tn::getTopBarHeight (uiScale, vl::getTextScale(), wrapped);
}

int TonmirraEditor::getRefStripHeight() const
{
    return tn::getRefStripHeight (uiScale, vl::getTextScale());
}

int TonmirraEditor::getTopBarWidth() const
{
    return tn::getTopBarWidth (currentSizeInputs());
}

int TonmirraEditor::getTopBarWidthWrapped() const
{
    return tn::getTopBarWidthWrapped (currentSizeInputs());
}

SizeInputs TonmirraEditor::currentSizeInputs() const
{
    SizeInputs in;
    in.textScale = vl::getTextScale();
    in.graphOn = spectrumButton.getToggleState();
    in.dynamicsOn = dynamicsButton.getToggleState();
    in.stereoOn = stereoButton.getToggleState();
    in.sidebarShown = sidebarShown;
    in.refStripShown = refStripShown;
    in.updateVisible = updateButton.isVisible();
    in.linkAvailable = processor.isLinkAvailable();
    in.slotButtonsShown = in.linkAvailable && TonmirraProcessor::getMultiRefs();
    return in;
}

bool TonmirraEditor::shouldShowRefStrip() const
{
    return processor.hasReference() && (bool) processor.uiState.getProperty ("refStrip", true)
           && ! (processor.isLinkAvailable() && processor.isSendOn());
}

void TonmirraEditor::updateRefStripVisibility()
{
    refPill.scale = uiScale * vl::getTextScale();

    const auto hasFile = processor.hasReference();

    if (processor.getReferencePath() != shownReferencePath)
    {
        shownReferencePath = processor.getReferencePath();
        shownReferenceName = referenceDisplayName (shownReferencePath);
    }

    refPill.setState (hasFile ? shownReferenceName : juce::String(),
                      processor.isLoading() && ! hasFile, processor.getReferenceMessage(),
                      processor.isReferenceAvailable(), processor.uiState.getProperty ("refStrip", true));

    const auto show = shouldShowRefStrip();

    if (show != refStripShown)
    {
        // The height is taken before the limits change: raising the minimum can already make the
        // window taller, and the strip's height would then be added a second time.
        const juce::Point<int> size { getWidth(), getHeight() };
        const auto userHeight = getUserHeight();
        refStripShown = show;

        if (show)
            showRefStrip (size, userHeight);
        else
            hideRefStrip (size, userHeight);
    }

    // A hidden pill's width is never compared: it keeps whatever it had while sending.
    if (refPillNeedsLayout (refPill.isVisible(), refPill.getWidth(), refPill.getPreferredWidth(), sendingInLayout))
        resized();
}

void TonmirraEditor::showRefStrip (juce::Point<int> size, int userHeight)
{
    // The strip is added to the user's height at that height's scale. Where a host kept the
    // strip's room after it went, the window is taller than the user's height already, and the
    // strip takes that room before the window grows.
    auto without = currentSizeInputs();
    without.refStripShown = false;
    const auto s = computeWindowScale (size.x, userHeight, without).uiScale;
    auto height = juce::jmax (size.y, getSizeForRefStrip (currentSizeInputs(), s, userHeight, 0).height);

    // Never past the room the display has for the window (as it opens): the graph gives up
    // height, down to the minimum size. A window the user made taller than that does not grow.
    const auto room = getRoomOnDisplay();

    if (room.y > 0)
        height = juce::jmin (height, juce::jmax (size.y, room.y));

    height = juce::jmax (height, getMinimumHeight());
    refStripAddedHeight = height - userHeight;
    stripRoom.askedFor (size, { size.x, height }, userHeight, juce::Time::getMillisecondCounter());
    applySize (size.x, height);
}

void TonmirraEditor::hideRefStrip (juce::Point<int> size, int userHeight)
{
    const auto change = getSizeForRefStrip (currentSizeInputs(), uiScale, size.y, refStripAddedHeight);
    refStripAddedHeight = change.addedHeight;

    // A window whose user's height is known (it has not been resized since the strip came) goes
    // back to it, whatever the display let the strip add.
    const auto height = stripRoom.getUserHeight (size).has_value() ? juce::jmax (userHeight, getMinimumHeight()) : change.height;
    stripRoom.askedFor (size, { size.x, height }, userHeight, juce::Time::getMillisecondCounter());
    applySize (size.x, height);
}

int TonmirraEditor::getUserHeight() const
{
    const juce::Point<int> size { getWidth(), getHeight() };

    if (const auto kept = stripRoom.getUserHeight (size))
        return *kept;

    return refStripShown ? getHeightWithoutRefStrip (currentSizeInputs(), size.x, size.y) : size.y;
}

void TonmirraEditor::applySize (int width, int height)
{
    updateSizeLimits();
    const auto w = juce::jmax (width, getMinimumWidth());
    const auto h = juce::jmax (height, getMinimumHeight());

    if (w == getWidth() && h == getHeight())
        resized();
    else
        setSize (w, h);
}

juce::Point<int> TonmirraEditor::getRoomOnDisplay() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = getPeer() != nullptr ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();

    if (display == nullptr)
        return {};

    // On the screen the window's pixels are its transform's (the host's scale) and its desktop
    // window's; before it has one, as a window on the desktop takes the desktop's scale, which the
    // display's area is measured in, its transform's alone.
    const auto scale = getPeer() != nullptr ? (double) juce::Component::getApproximateScaleFactorForComponent (this)
                                            : std::sqrt (std::abs ((double) getTransform().getDeterminant()));
    return tn::getRoomOnDisplay ({ display->userArea.getWidth(), display->userArea.getHeight() }, scale);
}

void TonmirraEditor::setScaleFactor (float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor (newScale);

    // The framework's new transform leaves a desktop window of the editor's own at the old scale's
    // size on the display, which the display's next configure event reads back into the window;
    // it takes the new one now. (Inside a host's wrapper the wrapper's window follows the editor.)
    if (isOnDesktop())
        if (auto* peer = getPeer())
            peer->updateBounds();

    // The window is fitted at once, and again when the host's wrapper gives it its size anew, as
    // it does right after a new scale: the same size in the window's own pixels, so a larger one
    // on the screen. That size is the one the wrapper then asks the host for, the first one a
    // host sees of a window it opens, and hosts that never let a window shrink below the size it
    // opened at keep it; fitted there, the host's first size fits.
    fitToDisplay();
    fitAtNextResize = true;

    fitAsked = true;
    fitOnceOnDisplay();
}

void TonmirraEditor::parentHierarchyChanged()
{
    if (getPeer() != nullptr)
        keepVanishedWindowErrorsFromTheHost();

    fitOnceOnDisplay();
}

void TonmirraEditor::fitOnceOnDisplay()
{
    // Once more on the display the window is on. A host may set the scale before it puts the
    // window on the display; until it does, the framework runs the plug-in's messages on a thread
    // of its own, and a fit run there would ask the host to resize its window from that thread.
    // Once the host has put the window on the display, they run on the host's own thread.
    if (! fitAsked || getPeer() == nullptr)
        return;

    fitAsked = false;
    juce::Component::SafePointer<TonmirraEditor> self (this);

    juce::MessageManager::callAsync ([self]
    {
        if (self != nullptr)
        {
            self->fitAtNextResize = false;
            self->fitToDisplay();
        }
    });
}

bool TonmirraEditor::fitToDisplay()
{
    updateSizeLimits();
    const auto room = getRoomOnDisplay();
    const auto size = fitRestoredSize (currentSizeInputs(), { getWidth(), getHeight() }, room);

    if (size.x == getWidth() && size.y == getHeight())
        return false;

    // With the strip the graph gives up height first: the user's height stays, as far as the
    // window without the strip fits.
    if (refStripShown)
    {
        auto without = currentSizeInputs();
        without.refStripShown = false;
        stripRoom.askedFor ({ getWidth(), getHeight() }, size,
                            juce::jmin (fitRestoredSize (without, { getWidth(), getUserHeight() }, room).y, size.y),
                            juce::Time::getMillisecondCounter());
    }

    setSize (size.x, size.y);
    return true;
}

void TonmirraEditor::updateSizeLimits()
{
    const auto limits = getResizeLimits (currentSizeInputs());

    // The framework's own setter also resizes a window outside the new limits; every caller here
    // sets the size it wants right after, so only the limits change now.
    if (auto* active = getConstrainer())
        active->setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    else
        setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);

    if (auto* active = getConstrainer())
        active->setFixedAspectRatio (limits.aspect);
}

void TonmirraEditor::growToMinimumSize()
{
    updateSizeLimits();

    const auto w = juce::jmax (getWidth(), getMinimumWidth());
    const auto h = juce::jmax (getHeight(), getMinimumHeight());

    if (w != getWidth() || h != getHeight())
        setSize (w, h);

    resized();
    repaint();
}

void TonmirraEditor::resizeForPanels (int wantedWidth)
{
    updateSizeLimits();
    const auto size = getSizeForPanels (currentSizeInputs(), wantedWidth, getHeight());

    if (size.x == getWidth() && size.y == getHeight())
        resized();
    else
        setSize (size.x, size.y);
}

bool TonmirraEditor::anyOtherPanelShown (const juce::Button& except) const
{
    for (auto* button : { &spectrumButton, &dynamicsButton, &stereoButton })
        if (button != &except && button->getToggleState())
            return true;

    return false;
}

void TonmirraEditor::toggleSection (vl::SectionHeader& header, const juce::Identifier& key)
{
    header.setExpanded (! header.isExpanded());
    header.repaint();
    processor.uiState.setProperty (key, header.isExpanded(), nullptr);
    updateSizeLimits();

    if (getHeight() < getMinimumHeight())
        setSize (getWidth(), getMinimumHeight());

    resized();
}

void TonmirraEditor::setSidebarVisible (bool on)
{
    if (sidebarShown == on)
        return;

    sidebarShown = on;
    processor.uiState.setProperty ("sidebar", on, nullptr);
    controlsButton.setButtonText (on ? "Hide Controls" : "Show Controls");
    growToMinimumSize();
}

void TonmirraEditor::setSkin (int index)
{
    vl::setSkin (index);
    appliedSkin = vl::getSkinIndex();
    lookAndFeel.applySkin();
    repaint();
}

} // namespace tn
