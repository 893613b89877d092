/*
 * Builds the editor window. The constructor adds the views, panels, band, listen and view toggles,
 * and parameter-bound controls, and routes every click and view callback to an editor method. It
 * runs restoreLayout last, once everything exists. Parameters are looked up by id through one
 * asserting helper. Section expansion is read from and written to the processor's uiState.
 * Teardown first detaches the processor's reference callback and closes every menu, dialog,
 * call-out and chooser while the members are still alive, then drops the look and feel.
 */
#include "TonmirraEditor.h"

#include "../engine/Parameters.h"
#include "../shared/Palette.h"

namespace tn
{

namespace
{
    // Prefixed to the extra lines appended after a blank line in the Listen and Crossover
    // tooltips.
    const juce::String bullet (juce::CharPointer_UTF8 ("\xe2\x80\xa2 "));

    // The segments, value controls and attachments below all bind through this. An id the
    // parameter tree lacks trips the assertion in debug builds.
    juce::RangedAudioParameter& parameterOf (TonmirraProcessor& p, const char* id)
    {
        auto* parameter = p.parameters.getParameter (id);
        jassert (parameter != nullptr);
        return *parameter;
    }
}

// presetActions is handed restoreLayout to call back, and vblank calls updateFrame with a time in
// seconds, so both reach back into this editor.
TonmirraEditor::TonmirraEditor (TonmirraProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      fontHolder (vl::getFontHolder()),
      stereoScope (p.engine),
      refStrip (p),
      listenSegments (parameterOf (p, ParamIds::listen), { "Mix", "Ref" }),
      smoothingSegments (parameterOf (p, ParamIds::smoothing), { "1/12", "1/6", "1/3", "1/2", "1", "2" }),
      tiltSegments (parameterOf (p, ParamIds::tilt), { "0", "1.5", "3", "4.5", "6" }),
      xoverLowValue (parameterOf (p, ParamIds::xoverLow)),
      xoverHighValue (parameterOf (p, ParamIds::xoverHigh)),
      sendPanel (p),
      presetActions (p, [this] { restoreLayout(); }),
      vblank (*this, windowOnScreen, [this] (double seconds) { updateFrame (seconds); })
{
    // This is set before any child is added, so children without their own look and feel draw with
    // this one. The destructor resets it to nullptr.
    setLookAndFeel (&lookAndFeel);

    // The views.
    addAndMakeVisible (graph);
    // These are added hidden. The view toggles' handlers below show and hide them through
    // setStereoVisible, setDynamicsVisible and setBandStripVisible.
    addChildComponent (stereoScope);
    addChildComponent (dynamicsPanel);
    addChildComponent (bandStrip);
    bandStrip.onBandClicked = [this] (int band) { bandStripClicked (band); };
    bandStrip.onBandCountChanged = [this] (int count) { setSoloBands (count); };
    bandStrip.onClose = [this] { setBandStripVisible (false); };

    // The panels and the match status paint their corners with the window's ground: opaque, their
    // repaints on every frame of a song leave the window's own paint out.
    const auto paintGroundUnder = [this] (juce::Component& view)
    {
        // The painter holds the view by reference, so it stays valid only while that view lives.
        // All four views are members of this editor.
        return [this, &view] (juce::Graphics& g, juce::Rectangle<int> area) { ground.drawUnder (g, view, area); };
    };

    stereoScope.setGround (paintGroundUnder (stereoScope));
    dynamicsPanel.setGround (paintGroundUnder (dynamicsPanel));
    bandStrip.setGround (paintGroundUnder (bandStrip));
    matchStatus.setGround (paintGroundUnder (matchStatus));

    addAndMakeVisible (refPill);
    addChildComponent (refStrip);
    addChildComponent (dropOverlay);
    refPill.onClick = [this] { toggleRefStrip(); };
    refPill.onClear = [this] { clearReference(); };

    // The section headers keep their state and summaries but are not laid out.
    addChildComponent (analysisHeader);
    addChildComponent (displayHeader);
    addChildComponent (bandsHeader);
    // toggleSection flips the header, stores its state under this key and refits the window
    // height.
    bandsHeader.onToggle = [this] { toggleSection (bandsHeader, "openBands"); };

    // Low, Mid, High: the band toggles behind the band strip's clicks in 3-band mode.
    juce::TextButton* bandButtons[] = { &lowButton, &midButton, &highButton };

    for (int i = 0; i < 3; ++i)
    {
        auto* button = bandButtons[i];
        // Clicks do not flip the toggle state here. bandButtonClicked receives 0 for Low, 1 for
        // Mid and 2 for High.
        button->setClickingTogglesState (false);
        button->setTooltip ("Bands\nHear just the low, mid or high band.");
        button->onClick = [this, i] { bandButtonClicked (i); };
        addAndMakeVisible (*button);
    }

    addAndMakeVisible (xoverLowValue);
    addAndMakeVisible (xoverHighValue);
    analysisHeader.onToggle = [this] { toggleSection (analysisHeader, "openAnalysis"); };
    displayHeader.onToggle = [this] { toggleSection (displayHeader, "openDisplay"); };
    // Expansion is restored from uiState, and a header with no saved value starts expanded.
    analysisHeader.setExpanded (processor.uiState.getProperty ("openAnalysis", true));
    displayHeader.setExpanded (processor.uiState.getProperty ("openDisplay", true));

    setLabelText (speedLabel, "Speed");
    setLabelText (smoothingLabel, "Smoothing (per octave)");
    setLabelText (tiltLabel, "Tilt (dB/octave)");

    addAndMakeVisible (listenSegments);
    // This gives the two listen buttons distinct roles, the way the view toggles below are tagged
    // "soft".
    listenSegments.getButton (0).getProperties().set ("onRole", "mix");
    listenSegments.getButton (1).getProperties().set ("onRole", "ref");
    addAndMakeVisible (smoothingSegments);
    addAndMakeVisible (tiltSegments);

    // Item ids start at 1, so Fast is item 1 and Long term is item 4. The attachment maps the
    // parameter's choices onto these items in order.
    speedBox.addItemList ({ "Fast", "Medium", "Slow", "Long term" }, 1);
    addAndMakeVisible (speedBox);
    speedAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (parameterOf (p, ParamIds::speed), speedBox);

    for (auto* button : { static_cast<juce::Button*> (&holdButton), static_cast<juce::Button*> (&matchButton),
                          static_cast<juce::Button*> (&stereoButton), static_cast<juce::Button*> (&dynamicsButton),
                          static_cast<juce::Button*> (&bandSummaryButton), static_cast<juce::Button*> (&spectrumButton) })
    {
        // These six flip their state on each click. Hold and match are also bound to parameters
        // below, while the view toggles act through their onClick handlers.
        button->setClickingTogglesState (true);
        addAndMakeVisible (*button);
    }

    addAndMakeVisible (resetButton);
    addAndMakeVisible (controlsButton);
    addAndMakeVisible (phoneButton);

    phoneButton.setTooltip ("Phone Test\nHear your mix on your phone: scan the code, no app needed. Same Wi-Fi as this computer.");
    // This shows whether the phone stream is already running when the window opens, without firing
    // onClick.
    phoneButton.setToggleState (processor.phoneStream.isRunning(), juce::dontSendNotification);
    phoneButton.onClick = [this] { showPhone(); };
    addAndMakeVisible (menuButton);
    menuButton.setTooltip ("Menu\nPresets, skins, text size and more.");
    menuButton.onClick = [this] { showMenu(); };
    controlsButton.setTooltip ("Controls\nShows or hides Speed, Smoothing, Tilt and the other settings.");
    controlsButton.onClick = [this] { setSidebarVisible (! sidebarShown); };

    // The Send button, the slot buttons and the send panel exist only when link is available. The
    // slots and the panel start hidden.
    if (processor.isLinkAvailable())
    {
        addAndMakeVisible (sendButton);
        sendButton.setClickingTogglesState (false);
        sendButton.setTooltip ("Send\nOn your reference track: sends it in stereo to Tonmirra on your mix, no routing needed.");
        sendButton.onClick = [this] { sendClicked(); };

        for (int i = 0; i < 3; ++i)
        {
            auto& button = slotButtons[(size_t) i];
            // The labels read 1 to 3, while slotClicked receives 0 to 2.
            button.setButtonText (juce::String (i + 1));
            button.setClickingTogglesState (false);
            button.onClick = [this, i] { slotClicked (i); };
            addChildComponent (button);
        }

        addChildComponent (sendPanel);
    }

    addAndMakeVisible (matchStatus);
    matchStatus.onClick = [this] { flipParameter (ParamIds::match); };

    addChildComponent (updateButton);
    updateButton.onClick = [this] { openUpdatePage(); };

    {
        juce::Component::SafePointer<TonmirraEditor> self (this);
        // The result can arrive after the window is gone. The SafePointer then reads null and the
        // callback does nothing.
        updateNotice.checkAtStart ([self] (const vl::UpdateInfo& info)
        {
            if (self != nullptr)
                self->showUpdateNotice (info);
        });
    }

    holdAttachment = std::make_unique<juce::ButtonParameterAttachment> (parameterOf (p, ParamIds::hold), holdButton);
    matchAttachment = std::make_unique<juce::ButtonParameterAttachment> (parameterOf (p, ParamIds::match), matchButton);

    addAndMakeVisible (relativeButton);
    // The label is set from the parameter's value after the flip: above 0.5 reads "Relative dB",
    // anything else "Absolute dB".
    relativeButton.onClick = [this]
    {
        flipParameter (ParamIds::relative);
        relativeButton.setButtonText (processor.parameters.getRawParameterValue (ParamIds::relative)->load() > 0.5f
                                          ? "Relative dB" : "Absolute dB");
    };
    // Only an atomic flag on the engine is set here. The reset itself is not done on this thread.
    resetButton.onClick = [this] { processor.engine.resetRequested.store (true); };

    listenSegments.setJoined();
    smoothingSegments.setJoined();
    tiltSegments.setJoined();

    for (auto* button : { static_cast<juce::Component*> (&spectrumButton), static_cast<juce::Component*> (&bandSummaryButton),
                          static_cast<juce::Component*> (&dynamicsButton), static_cast<juce::Component*> (&stereoButton),
                          static_cast<juce::Component*> (&holdButton), static_cast<juce::Component*> (&relativeButton) })
        button->getProperties().set ("onRole", "soft");

    for (auto* segments : { &smoothingSegments, &tiltSegments })
        for (int i = 0; i < segments->getNumButtons(); ++i)
            segments->getButton (i).getProperties().set ("onRole", "soft");

    // This marks mono as the left half and side as the right half of a joined pair.
    monoButton.getProperties().set ("joined", "left");
    sideButton.getProperties().set ("joined", "right");

    auto listenTip = juce::String ("Listen\nHear your mix or the reference, to compare by ear.");

    // The Ref line is added only when link is available, since only then can a track send.
    if (processor.isLinkAvailable())
        listenTip << "\n\n" << bullet << "Ref plays the track you clicked Send on";

    listenSegments.setTooltips (listenTip);
    smoothingSegments.setTooltips ("Smoothing\nHow much detail the curves show. 1/12 shows narrow resonances; "
                                   "1 or 2 octaves the overall balance.");
    tiltSegments.setTooltips ("Tilt\nTilts both curves so a balanced mix reads flat. 4.5 dB / oct suits most music.");
    speedBox.setTooltip ("Speed\nHow fast the readings react. Fast follows the music; Long term averages everything since Reset.");
    holdButton.setTooltip ("Hold\nFreezes the graph so you can study it.");
    resetButton.setTooltip ("Reset\nStarts all the readings fresh. Use it after jumping to another part of the song.");
    matchButton.setTooltip ("LUFS Match\nTurns your mix up or down to the reference's integrated LUFS. Gain only, no EQ.");
    relativeButton.setTooltip ("Level scale\nRelative: 0 dB is the reference's average level. Absolute: the analyzer's raw "
                               "levels. Click to switch.");
    stereoButton.setTooltip ("Stereo Scope\nShows or hides the stereo panel.");
    spectrumButton.setTooltip ("Spectrum\nShows or hides the spectrum graph.");
    dynamicsButton.setTooltip ("Dynamics\nShows or hides the loudness and dynamics meters.");
    bandSummaryButton.setTooltip ("Bands\nShows or hides the band strip: the difference band by band, and band solo.");

    spectrumButton.onClick = [this] { setGraphVisible (spectrumButton.getToggleState()); };
    bandSummaryButton.onClick = [this] { setBandStripVisible (bandSummaryButton.getToggleState()); };
    dynamicsButton.onClick = [this] { setDynamicsVisible (dynamicsButton.getToggleState()); };
    stereoButton.onClick = [this] { setStereoVisible (stereoButton.getToggleState()); };
    stereoScope.onClose = [this] { setStereoVisible (false); };
    dynamicsPanel.onClose = [this] { setDynamicsVisible (false); };
    graph.onHide = [this] { setGraphVisible (false); };

    const auto crossoverTip = juce::String ("Crossover\nWhere the bands split.\n\n") + bullet
                              + "Drag or scroll to move it, double click to reset";
    xoverLowValue.setTooltip (crossoverTip);
    xoverHighValue.setTooltip (crossoverTip);
    graph.onLinesChanged = [this] (bool mixShown, bool refShown) { saveGraphLegend (mixShown, refShown); };
    stereoScope.onDotsChanged = [this] (bool mixShown, bool refShown) { saveScopeLegend (mixShown, refShown); };

    juce::TextButton* listenButtons[] = { &monoButton, &sideButton };

    // monoSideClicked receives 0 for Mono and 1 for Side. As with the band buttons, clicks do not
    // flip the state.
    for (int i = 0; i < 2; ++i)
    {
        auto* button = listenButtons[i];
        button->setClickingTogglesState (false);
        button->onClick = [this, i] { monoSideClicked (i); };
        addAndMakeVisible (*button);
    }

    monoButton.setTooltip ("Mono\nHear the centre of the mix only. Click again for stereo.");
    sideButton.setTooltip ("Side\nHear the sides only: reverb, width and stereo effects. Click again for stereo.");

    graph.onCrossoverChanged = [this] (int index, float hz, int phase) { crossoverChanged (index, hz, phase); };
    graph.onZoomChanged = [this] (float lowHz, float highHz, float topDb, float bottomDb)
    {
        saveZoom (lowHz, highHz, topDb, bottomDb);
    };

    // This lets the host resize the window and adds a corner resizer. restoreLayout runs last,
    // after every child and callback is in place.
    setResizable (true, true);
    updateTooltipWindow();
    restoreLayout();
}

TonmirraEditor::~TonmirraEditor()
{
    // This is cleared first so the processor stops calling into the editor being destroyed.
    processor.onReferenceChanged = nullptr;

    // Nothing the window opened may outlive it or run after it: close it all while every member
    // is still alive.
    closeEverythingOpened();

    setLookAndFeel (nullptr);
}

// This also runs from the destructor. It closes the menu, the preset dialog, the update result,
// the call-outs and the file chooser, and ends any crossover gesture still in progress.
void TonmirraEditor::closeEverythingOpened()
{
    mainMenu.close();
    savePresetDialog.close();
    updateNotice.closeResult();
    aboutCallOut.close();
    phoneCallOut.close();
    advancedCallOut.close();
    closeChooser();
    endCrossoverGesture();
}

void TonmirraEditor::setLabelText (juce::Label& label, const juce::String& text)
{
    // dontSendNotification keeps the label's listeners from being called while the text is set.
    label.setText (text, juce::dontSendNotification);
    label.setFont (vl::makeFont (12.5f));
    label.setColour (juce::Label::textColourId, juce::Colour (vl::colours::textDim));

    // The justification and border are set only when they differ from what the label already has.
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);

    if (label.getBorderSize() != juce::BorderSize<int> (0))
        label.setBorderSize (juce::BorderSize<int> (0));

    // Clicks pass through the label to whatever lies under it.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

} // namespace tn
