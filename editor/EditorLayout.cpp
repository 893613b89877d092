#include "TonmirraEditor.h"

#include "../shared/PanelPainting.h"
#include "../shared/Palette.h"

namespace tn
{

namespace
{
    int R (float x)   { return juce::roundToInt (x); }
}

float TonmirraEditor::scaleForSize (int width, int height, int stripDesignHeight) const
{
    const auto in = currentSizeInputs();
    const auto contentWidth = tn::getContentWidth (in);
    const auto s = computeWindowScale (width, height, contentWidth, stripDesignHeight);

    if (width < R ((float) tn::getTopBarWidth (in) * s) - 1)
        return computeWindowScale (width, height, contentWidth, stripDesignHeight + R (34.0f * in.textScale));

    return s;
}

void TonmirraEditor::resized()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    processor.uiState.setProperty ("width", getWidth(), nullptr);
    processor.uiState.setProperty ("height", getHeight() - (refStripShown ? refStripAddedHeight : 0), nullptr);

    const auto t = vl::getTextScale();
    const auto stripDesign = refStripShown ? RefStrip::getPreferredHeight() : 0;
    uiScale = scaleForSize (getWidth(), getHeight(), stripDesign);
    wrapped = getWidth() < R ((float) getTopBarWidth() * computeUiScale (stripDesign)) - 1;
    const auto s = uiScale;

    lookAndFeel.scale = s * t;
    menuButton.scale = s * t;

    for (auto* c : { &bandsHeader, &analysisHeader, &displayHeader })
        c->setVisible (false);

    for (auto* c : { &matchButton, &lowButton, &midButton, &highButton })
        c->setVisible (false);

    // Interim placement: top bar, strip, then the panels side by side.
    const auto bar = getTopBarHeight();
    menuButton.setBounds (getWidth() - R (14.0f * s) - R (30.0f * s * t), (bar - R (22.0f * s * t)) / 2,
                          R (30.0f * s * t), R (22.0f * s * t));

    refStrip.setVisible (refStripShown);
    auto top = bar;

    if (refStripShown)
    {
        refStrip.scale = s;
        refStrip.setBounds (0, bar, getWidth(), getRefStripHeight());
        top += getRefStripHeight();
    }

    const auto p = R (8.0f * s);
    auto content = juce::Rectangle<int> (p, top + p, juce::jmax (0, getWidth() - 2 * p), juce::jmax (0, getHeight() - top - 2 * p));

    if (stereoScope.isVisible())
    {
        stereoScope.scale = s;
        stereoScope.setBounds (content.removeFromRight (R (245.0f * s)));
        content.removeFromRight (p);
    }

    if (dynamicsPanel.isVisible())
    {
        dynamicsPanel.scale = s;
        dynamicsPanel.setBounds (content.removeFromRight (R (156.0f * s)));
        content.removeFromRight (p);
    }

    bandStrip.setVisible (bandSummaryButton.getToggleState());

    if (bandStrip.isVisible())
    {
        bandStrip.setBounds (content.removeFromBottom (R (52.0f * s)));
        bandStrip.scale = s;
        content.removeFromBottom (R (6.0f * s));
    }

    graph.setBounds (graphShown ? content : juce::Rectangle<int>());
    placeCrossoverValues();

    refPill.scale = s * t;
    refPill.setBounds (R (200.0f * s), (bar - R (24.0f * s * t)) / 2, refPill.getPreferredWidth(), R (24.0f * s * t));
    refPill.setVisible (! sendingInLayout);

    matchStatus.scale = s * t;
    matchStatus.setActive (processor.parameters.getRawParameterValue ("match")->load() > 0.5f);
    matchShownInLayout = matchStatus.isActive();

    sendingInLayout = processor.isLinkAvailable() && processor.isSending();
    sendPanel.scale = s * t;
    sendPanel.setBounds (0, bar, getWidth(), juce::jmax (0, getHeight() - bar));
    sendPanel.setVisible (sendingInLayout);
    slotButtonsShown = processor.isLinkAvailable() && TonmirraProcessor::getMultiRefs();

    repaint();
}

void TonmirraEditor::placeCrossoverValues()
{
    const auto shown = bandStrip.isVisible() && bandStrip.getBandCount() == 3 && ! sendingInLayout;
    xoverLowValue.setVisible (shown);
    xoverHighValue.setVisible (shown);

    if (shown)
    {
        xoverLowValue.setBounds (bandStrip.getPairBounds (0).translated (bandStrip.getX(), bandStrip.getY()));
        xoverHighValue.setBounds (bandStrip.getPairBounds (1).translated (bandStrip.getX(), bandStrip.getY()));
        xoverLowValue.toFront (false);
        xoverHighValue.toFront (false);
    }
}

void TonmirraEditor::layoutControlsBar (juce::Rectangle<int>, float)
{
}

void TonmirraEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (vl::colours::backgroundDark));
    vl::fillNoise (g, getLocalBounds().toFloat(), 0.0f);
    g.setColour (juce::Colour (vl::colours::background));
    g.fillRect (0, 0, getWidth(), juce::jmin (getHeight(), getTopBarHeight()));
}

} // namespace tn
