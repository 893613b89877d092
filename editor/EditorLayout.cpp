#include "TonmirraEditor.h"

#include <utility>

#include "menu/DialogPlacement.h"
#include "../engine/Parameters.h"
#include "../shared/Fonts.h"
#include "../shared/PanelPainting.h"
#include "../shared/Palette.h"

namespace tn
{

namespace
{
    void place (juce::Component& c, const Placement& p)
    {
        c.setBounds (p.bounds);
        c.setVisible (p.visible);
    }
}

LayoutInputs TonmirraEditor::currentLayoutInputs()
{
    LayoutInputs in;
    in.width = getWidth();
    in.height = getHeight();
    in.textScale = vl::getTextScale();
    in.graphOn = spectrumButton.getToggleState();
    in.stereoOn = stereoButton.getToggleState();
    in.dynamicsOn = dynamicsButton.getToggleState();
    in.bandSummaryOn = bandSummaryButton.getToggleState();
    in.sidebarShown = sidebarShown;
    in.refStripShown = refStripShown;
    in.updateVisible = updateButton.isVisible();
    in.linkAvailable = processor.isLinkAvailable();
    in.sending = processor.isSendOn();
    in.multipleReferences = TonmirraProcessor::getMultiRefs();
    in.matchOn = processor.parameters.getRawParameterValue (ParamIds::match)->load() > 0.5f;
    in.bandCount = bandStrip.getBandCount();

    // The pill measures itself at the scale and form asked about, then returns to what it was.
    in.pillWidth = [this] (float pillScale, bool narrow)
    {
        const auto oldScale = refPill.scale;
        const auto oldNarrow = refPill.narrow;
        refPill.scale = pillScale;
        refPill.narrow = narrow;
        const auto width = refPill.getPreferredWidth();
        refPill.scale = oldScale;
        refPill.narrow = oldNarrow;
        return width;
    };

    return in;
}

void TonmirraEditor::resized()
{
    // The size the host's wrapper gives right after a new scale (EditorSize.cpp); a window fitted
    // to a new size has been laid out there.
    if (std::exchange (fitAtNextResize, false) && fitToDisplay())
        return;

    const auto L = computeWindowLayout (currentLayoutInputs());

    if (! L.valid)
        return;

    // The stored height leaves out the reference strip: the strip adds itself when its file is in,
    // whenever that is, at the scale of the window it is added to. Where the host or the display
    // did not let the window follow the strip, the user's height is kept (StripRoom). A size below
    // the minimum is none of the user's (the host's limits keep the user from it): a host passes
    // through one (1 x 1) while it puts the window on the screen.
    if (getWidth() >= getMinimumWidth() && getHeight() >= getMinimumHeight())
    {
        stripRoom.resizedTo ({ getWidth(), getHeight() }, juce::Time::getMillisecondCounter());
        processor.uiState.setProperty ("width", getWidth(), nullptr);
        processor.uiState.setProperty ("height", getUserHeight(), nullptr);
    }

    layout = L;
    ground.setTopBar (L.paint.topBar);
    uiScale = L.uiScale;
    wrapped = L.wrapped;
    compactTopRow = L.compactTopRow;
    compactSecondRow = L.compactSecondRow;
    makerTitleShown = L.makerTitleShown;
    listenLabelShown = L.listenLabelShown;
    slotButtonsShown = L.slotButtonsShown;
    sendingInLayout = L.sendingInLayout;
    controlsBarBounds = L.controlsBarBounds;
    controlsDividerBounds = L.controlsDividerBounds;

    // Scales first: the children lay themselves out for them when their bounds change.
    const auto s = L.viewScale;
    const auto st = L.controlScale;
    stereoScope.scale = s;
    dynamicsPanel.scale = s;
    bandStrip.scale = s;
    refStrip.scale = s;

    for (auto* header : { &bandsHeader, &analysisHeader, &displayHeader })
        header->scale = st;

    xoverLowValue.scale = st;
    xoverHighValue.scale = st;
    lookAndFeel.scale = st;
    menuButton.scale = st;
    matchStatus.scale = st;
    sendPanel.scale = st;

    if (refPill.scale != st || refPill.narrow != L.pillNarrow)
    {
        refPill.scale = st;
        refPill.narrow = L.pillNarrow;
        refPill.repaint();
    }

    const auto labelFont = vl::makeFont (L.labelFontHeight);

    for (auto* label : { &speedLabel, &smoothingLabel, &tiltLabel })
        label->setFont (labelFont);

    smoothingLabel.setText (L.controlsBar.smoothingText.isNotEmpty() ? L.controlsBar.smoothingText
                                                                     : smoothingLabel.getText(), juce::dontSendNotification);
    tiltLabel.setText (L.controlsBar.tiltText.isNotEmpty() ? L.controlsBar.tiltText : tiltLabel.getText(),
                       juce::dontSendNotification);

    phoneButton.setButtonText (L.phoneCaption);
    matchStatus.setActive (L.matchActive);
    matchStatus.setCompact (L.matchCompact);
    matchShownInLayout = L.matchActive;

    // Never laid out: they keep their state and reactions.
    for (auto* c : { static_cast<juce::Component*> (&bandsHeader), static_cast<juce::Component*> (&analysisHeader),
                     static_cast<juce::Component*> (&displayHeader), static_cast<juce::Component*> (&matchButton),
                     static_cast<juce::Component*> (&lowButton), static_cast<juce::Component*> (&midButton),
                     static_cast<juce::Component*> (&highButton) })
        c->setVisible (false);

    place (menuButton, L.menuButton);
    place (phoneButton, L.phoneButton);
    place (stereoButton, L.stereoButton);
    place (dynamicsButton, L.dynamicsButton);
    place (bandSummaryButton, L.bandSummaryButton);
    place (spectrumButton, L.spectrumButton);
    place (updateButton, { L.updateButton.bounds, updateButton.isVisible() });
    place (refPill, L.refPill);
    place (listenSegments, L.listenSegments);
    place (monoButton, L.monoButton);
    place (sideButton, L.sideButton);
    place (matchStatus, L.matchStatus);

    place (refStrip, L.refStrip);
    place (graph, L.graph);
    place (stereoScope, L.stereoScope);
    place (dynamicsPanel, L.dynamicsPanel);
    place (bandStrip, L.bandStrip);
    place (xoverLowValue, L.xoverLowValue);
    place (xoverHighValue, L.xoverHighValue);
    place (controlsButton, L.controlsButton);
    place (holdButton, L.holdButton);
    place (resetButton, L.resetButton);
    graph.setTitleInset (L.graphTitleInset);

    place (speedLabel, L.controlsBar.speedLabel);
    place (speedBox, L.controlsBar.speedBox);
    place (smoothingLabel, L.controlsBar.smoothingLabel);
    place (smoothingSegments, L.controlsBar.smoothingSegments);
    place (tiltLabel, L.controlsBar.tiltLabel);
    place (tiltSegments, L.controlsBar.tiltSegments);
    place (relativeButton, L.controlsBar.relativeButton);

    for (auto* c : { static_cast<juce::Component*> (&controlsButton), static_cast<juce::Component*> (&holdButton),
                     static_cast<juce::Component*> (&resetButton), static_cast<juce::Component*> (&xoverLowValue),
                     static_cast<juce::Component*> (&xoverHighValue) })
        if (c->isVisible())
            c->toFront (false);

    if (processor.isLinkAvailable())
    {
        sendButton.setToggleState (sendingInLayout, juce::dontSendNotification);
        place (sendButton, L.sendButton);

        for (size_t i = 0; i < slotButtons.size(); ++i)
            place (slotButtons[i], L.slotButtons[i]);

        updateReferenceText();
        place (sendPanel, L.sendPanel);

        if (sendingInLayout)
        {
            sendPanel.toFront (false);
            sendPanel.updateState();
        }
    }

    // Dialogs open in the window follow its size and scale, in front of everything.
    for (auto* dialog : { static_cast<juce::Component*> (savePresetDialog.getDialog()),
                          static_cast<juce::Component*> (updateNotice.getResultBox()) })
        if (dialog != nullptr)
        {
            showDialogInWindow (*dialog, *this, st);
            dialog->toFront (false);
        }

    repaint();
}

void TonmirraEditor::placeCrossoverValues()
{
    const auto [low, high] = tn::placeCrossoverValues (bandStrip.getBounds(), bandStrip.isVisible(), bandStrip.getBandCount(),
                                                       sendingInLayout, uiScale, vl::getTextScale());
    place (xoverLowValue, low);
    place (xoverHighValue, high);

    for (auto* value : { &xoverLowValue, &xoverHighValue })
        if (value->isVisible())
            value->toFront (false);
}

void TonmirraEditor::paint (juce::Graphics& g)
{
    const auto& pt = layout.paint;
    const auto s = layout.uiScale;
    const auto t = layout.textScale;

    // The ground and the top bar's colour. The views over the ground are opaque: this paint runs
    // only where the window itself changed, never for a view's own repaint.
    ground.draw (g);

    const auto& skin = vl::getSkin();
    g.setColour (juce::Colour (skin.mix));
    g.drawEllipse (pt.mixRing, pt.logoLineWidth);
    g.setColour (juce::Colour (skin.reference));
    g.drawEllipse (pt.refRing, pt.logoLineWidth);

    g.setColour (juce::Colour (vl::colours::text));
    g.setFont (makeProductTitleFont (s, t));
    g.drawText (productTitleText, pt.productTitle, juce::Justification::centredLeft, true);

    if (pt.makerTitleShown)
    {
        g.setColour (juce::Colour (vl::colours::textDim).withAlpha ((juce::uint8) 0xbf));
        g.setFont (makeMakerTitleFont (s, t));
        g.drawText (makerTitleText, pt.makerTitle, juce::Justification::centredLeft, false);
    }

    g.setColour (juce::Colour (vl::colours::textDim));
    g.setFont (vl::makeFont (pt.captionFontHeight));

    if (pt.listenCaptionShown)
        g.drawText ("Listen", pt.listenCaption, juce::Justification::centredRight, false);

    if (pt.refCaptionShown)
        g.drawText ("Ref", pt.refCaption, juce::Justification::centredRight, false);

    if (pt.controlsBarShown)
    {
        vl::drawPanel (g, pt.controlsBar.toFloat(), s, juce::Colour (vl::colours::background));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (pt.controlsDivider);
    }
}

} // namespace tn
