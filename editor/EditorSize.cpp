#include "TonmirraEditor.h"

#include "../shared/Palette.h"
#include "../shared/Settings.h"
#include "../views/ReferenceFileName.h"

namespace tn
{

namespace
{
    int R (float x)      { return juce::roundToInt (x); }
}

float TonmirraEditor::computeUiScale (int stripDesignHeight) const
{
    return computeWindowScale (getWidth(), getHeight(), getContentWidth(), stripDesignHeight);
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
    const auto t = vl::getTextScale();
    return R ((wrapped ? 68.0f : 34.0f) * uiScale * t);
}

int TonmirraEditor::getRefStripHeight() const
{
    return R ((float) RefStrip::getPreferredHeight() * uiScale);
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
    in.graph = spectrumButton.getToggleState();
    in.dynamics = dynamicsButton.getToggleState();
    in.stereo = stereoButton.getToggleState();
    in.sidebar = sidebarShown;
    in.refStrip = refStripShown;
    in.updateShown = updateButton.isVisible();
    in.link = processor.isLinkAvailable();
    return in;
}

bool TonmirraEditor::shouldShowRefStrip() const
{
    return processor.hasReference() && (bool) processor.uiState.getProperty ("refStrip", true)
           && ! (processor.isLinkAvailable() && processor.isSending());
}

void TonmirraEditor::updateRefStripVisibility()
{
    refPill.scale = uiScale * vl::getTextScale();

    const auto hasFile = processor.hasReference();
    refPill.setState (hasFile ? referenceDisplayName (processor.getReferencePath()) : juce::String(),
                      processor.isLoading() && ! hasFile, processor.getReferenceMessage(),
                      processor.isReferenceAvailable(), processor.uiState.getProperty ("refStrip", true));

    const auto show = shouldShowRefStrip();

    if (show != refStripShown)
    {
        // The height is taken before the limits change: raising the minimum can already make the
        // window taller, and the strip's height would then be added a second time.
        const auto height = getHeight();
        const auto u = show ? getRefStripHeight() : (refStripAddedHeight >= 1 ? refStripAddedHeight : getRefStripHeight());
        refStripAddedHeight = show ? u : 0;
        refStripShown = show;
        applySize (getWidth(), show ? height + u : height - u);
    }

    if (refPill.getWidth() != refPill.getPreferredWidth() && refPill.isVisible())
        resized();
    else if (refPill.isVisible() == sendingInLayout)
        resized();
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

void TonmirraEditor::updateSizeLimits()
{
    const auto in = currentSizeInputs();
    const auto minW = tn::getMinimumWidth (in);
    const auto minH = tn::getMinimumHeight (in);
    const auto maxW = juce::jmax (3600, minW);
    const auto maxH = juce::jmax (1800, minH);

    // The framework's own setter also resizes a window outside the new limits; every caller here
    // sets the size it wants right after, so only the limits change now.
    if (auto* constrainer = getConstrainer())
        constrainer->setSizeLimits (minW, minH, maxW, maxH);
    else
        setResizeLimits (minW, minH, maxW, maxH);

    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio (in.graph ? 0.0 : (double) tn::getContentWidth (in)
                                                               / (double) getGraphlessDesignHeight (in));
}

void TonmirraEditor::resizeForPanels (int wantedWidth)
{
    updateSizeLimits();
    const auto in = currentSizeInputs();
    int w = 0, h = 0;

    if (in.graph)
    {
        w = juce::jmax (wantedWidth, tn::getMinimumWidth (in));
        h = juce::jmax (getHeight(), tn::getMinimumHeight (in));
    }
    else
    {
        const auto base = getGraphlessDesignHeight (in);
        const auto r = juce::jlimit (1.0f, 2.2f, (float) getHeight() / (float) base);
        h = R ((float) base * r);
        w = R ((float) tn::getContentWidth (in) * r);
    }

    if (w == getWidth() && h == getHeight())
        resized();
    else
        setSize (w, h);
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
    updateSizeLimits();

    const auto w = juce::jmax (getWidth(), getMinimumWidth());
    const auto h = juce::jmax (getHeight(), getMinimumHeight());

    if (w != getWidth() || h != getHeight())
        setSize (w, h);

    resized();
    repaint();
}

void TonmirraEditor::setSkin (int index)
{
    vl::setSkin (index);
    appliedSkin = vl::getSkinIndex();
    lookAndFeel.applySkin();
    repaint();
}

} // namespace tn
