/*
 * Drives the editor once per frame. updateFrame copies the engine's analysis snapshot only when
 * its serial changes and passes it to the views. It then mirrors parameter and processor state
 * into the buttons, the graph and the band strip, ticks the visible animations, and applies
 * settings changed in another window. It ends with refreshControls, which rebuilds the three
 * section summaries only when the seven values they depend on differ from those kept in
 * summaryInputs. The anonymous helpers read raw parameter values and clamp choice indices, so the
 * name tables in refreshControls are never indexed out of range.
 */
#include "TonmirraEditor.h"

#include "send/SlotButtons.h"
#include "../engine/Parameters.h"
#include "../shared/Settings.h"

namespace tn
{

namespace
{
    // Built from UTF-8 bytes through CharPointer_UTF8, so the non-ASCII character is read
    // correctly whatever the compiler's source encoding.
    const juce::String separator (juce::CharPointer_UTF8 (" \xc2\xb7 "));

    // Atomic load of the parameter's unnormalised value, so the message thread can read it while
    // the audio thread writes it.
    float rawValue (TonmirraProcessor& p, const char* id)
    {
        return p.parameters.getRawParameterValue (id)->load();
    }

    // Truncates to int, then clamps to 0..last. For example, 2.9 gives 2 and 7.0 with last 5 gives
    // 5, which keeps every name-table lookup in refreshControls in bounds.
    int choiceOf (TonmirraProcessor& p, const char* id, int last)
    {
        return juce::jlimit (0, last, (int) rawValue (p, id));
    }
}

void TonmirraEditor::updateFrame (double t)
{
    // Step since the previous frame. Before any frame has run, lastFrameTime is not above zero, so
    // one sixtieth is used instead of the whole time since start.
    const auto dt = lastFrameTime > 0.0 ? t - lastFrameTime : 1.0 / 60.0;
    lastFrameTime = t;
    ++framesRun;

    // A new snapshot: one copy per published serial.
    const auto serial = processor.engine.getSerial();

    if (serial != lastSerial)
    {
        lastSerial = serial;
        processor.engine.getSnapshot (frameSnapshot);
        ++snapshotsCopied;
        graph.setAnalysis (frameSnapshot);
        stereoScope.setAnalysis (frameSnapshot);
        dynamicsPanel.setAnalysis (frameSnapshot);

        // A hidden band strip is skipped and only gets an analysis at the next new serial after it
        // is shown.
        if (bandStrip.isVisible())
            bandStrip.setAnalysis (frameSnapshot);
    }

    // Display settings; the graph acts on changes only.
    graph.setSmoothing (choiceOf (processor, ParamIds::smoothing, 5));
    // The clamp limits match the tables in refreshControls: six smoothing names (0..5) and five
    // tilt names (0..4).
    graph.setTilt (choiceOf (processor, ParamIds::tilt, 4));
    const auto relative = rawValue (processor, ParamIds::relative) > 0.5f;
    graph.setRelative (relative);

    // Compares the current caption with the wanted state, so the text is set only when it differs.
    if ((relativeButton.getButtonText() == "Relative dB") != relative)
        relativeButton.setButtonText (relative ? "Relative dB" : "Absolute dB");

    // Band solo.
    const auto bits = processor.getBandSoloMode();
    // Bit 0 is Low, bit 1 Mid and bit 2 High; for example, bits 5 lights Low and High.
    lowButton.setToggleState ((bits & 1) != 0, juce::dontSendNotification);
    midButton.setToggleState ((bits & 2) != 0, juce::dontSendNotification);
    highButton.setToggleState ((bits & 4) != 0, juce::dontSendNotification);
    const auto solo = processor.getSoloBand();
    // The solo band uses the same bit layout and passes the crossover frequencies that bound the
    // soloed bands.
    graph.setSoloState ((solo.mode & 1) != 0, (solo.mode & 2) != 0, (solo.mode & 4) != 0, solo.lowHz, solo.highHz);

    const auto focus = processor.getFocusRegion();
    // A negative focus means no region. Otherwise it is clamped to 0..6 before indexing
    // frequencyRegions.
    graph.setFocusRegionName (focus >= 0 ? juce::String (frequencyRegions[(size_t) juce::jlimit (0, 6, focus)].name)
                                         : juce::String());

    bandStrip.setCrossovers (rawValue (processor, ParamIds::xoverLow), rawValue (processor, ParamIds::xoverHigh));
    bandStrip.setSoloBits (bits);

    // Only on a change of region, so the strip is not reset and the summaries are not rebuilt
    // every frame.
    if (focus != bandStrip.getSoloRegion())
    {
        bandStrip.setSoloRegion (focus);
        refreshControls();
    }

    // The band strip's mode follows a solo.
    const auto mode = bits != 0 ? 3 : (focus >= 0 ? 7 : 0);

    // A band solo forces the three-band strip and a focus region forces seven. For example, bits 2
    // gives 3, and bits 0 with focus 4 gives 7. Mode 0 leaves the user's count alone. The new
    // count is stored in soloBands and the crossover values are placed for it.
    if (mode != 0 && mode != bandStrip.getBandCount())
    {
        processor.uiState.setProperty ("soloBands", mode, nullptr);
        bandStrip.setBandCount (mode);
        placeCrossoverValues();
    }

    const auto listenMode = processor.getListenMode();
    // Listen mode 1 is mono and 2 is side; any other value lights neither button.
    monoButton.setToggleState (listenMode == 1, juce::dontSendNotification);
    sideButton.setToggleState (listenMode == 2, juce::dontSendNotification);
    graph.setListenMode (listenMode);

    // Animations.
    if (graph.isVisible())
        graph.tick (dt);

    if (stereoScope.isVisible())
        stereoScope.tick (dt);

    if (dynamicsPanel.isVisible())
        dynamicsPanel.tick (dt);

    // Visibility is settled first, so the tick below applies to the strip as it now stands.
    updateRefStripVisibility();

    if (refStrip.isVisible())
        refStrip.tick();

    // Mix/Ref needs a reference, but stays usable while Ref is chosen: otherwise a reference that
    // goes away would leave the user locked on silence.
    listenSegments.setEnabled (processor.isReferenceAvailable() || processor.hasReference()
                               || rawValue (processor, ParamIds::listen) > 0.5f);

    // Send link.
    if (processor.isLinkAvailable())
    {
        if (TonmirraProcessor::getMultiRefs() != slotButtonsShown)
        {
            // The slot buttons change the top bar's widths, and so the minimum size: the window
            // takes it as it takes a panel switch (a window without the graph keeps its aspect).
            resizeForPanels (getWidth());
        }
        else if (processor.isSendOn() != sendingInLayout)
        {
            // The send state differs from the last layout. resized() lays the window out again and
            // updates sendingInLayout from the result.
            resized();
        }

        // While the send panel is not laid out, the slot buttons are refreshed from the current
        // reference slot every frame.
        if (slotButtonsShown && ! sendingInLayout)
            updateReferenceText();

        // The counter reaches 15 before the panel updates and is then reset, so the send panel is
        // refreshed once every 15 frames while sending.
        if (sendingInLayout && ++linkFrameCounter > 14)
        {
            linkFrameCounter = 0;
            sendPanel.updateState();
        }
    }

    // Per-user settings changed in another window: applied from the cache, not written again.
    if (vl::getSkinIndex() != appliedSkin)
    {
        // Stored before repainting, so the skin is applied once per change rather than every
        // frame.
        appliedSkin = vl::getSkinIndex();
        lookAndFeel.applySkin();
        repaint();
    }

    // applyTextSize records the size in appliedTextSize, which stops this from running again until
    // the setting changes.
    if (vl::getTextSize() != appliedTextSize)
        applyTextSize (vl::getTextSize());

    if (tipsWindow.isBehindSetting())
        updateTooltipWindow();

    // Loudness match.
    const auto matchOn = rawValue (processor, ParamIds::match) > 0.5f;

    // matchShownInLayout is set by resized(), so turning the match on or off lays the window out
    // once.
    if (matchOn != matchShownInLayout)
        resized();

    const auto clip = processor.takeClipPeak();

    if (matchOn)
        matchStatus.update (processor.engine.matchGainDb.load(), clip, dt);

    // Cheap on most frames: refreshControls returns early unless one of its inputs changed.
    refreshControls();
}

void TonmirraEditor::paintOverChildren (juce::Graphics&)
{
    // Runs after the children have painted, so vblank is told once for each finished window paint.
    vblank.windowPainted();
}

void TonmirraEditor::updateReferenceText()
{
    refreshSlotButtons (slotButtons, processor.getRefSlot());
}

void TonmirraEditor::refreshControls()
{
    // Each table's size matches the upper limit passed to choiceOf below: 3, 5 and 4.
    static const char* speedNames[] = { "Fast", "Medium", "Slow", "Long term" };
    static const char* smoothingNames[] = { "1/12", "1/6", "1/3", "1/2", "1", "2" };
    static const char* tiltNames[] = { "0", "1.5", "3", "4.5", "6" };

    // The summaries are rebuilt only when what they say changed.
    const std::array<int, 7> inputs { choiceOf (processor, ParamIds::speed, 3), rawValue (processor, ParamIds::hold) > 0.5f ? 1 : 0,
                                      processor.getFocusRegion(), processor.getBandSoloMode(), processor.getListenMode(),
                                      choiceOf (processor, ParamIds::smoothing, 5), choiceOf (processor, ParamIds::tilt, 4) };

    // Nothing that the summaries show has changed since the last rebuild, so none of the headers
    // are touched.
    if (inputs == summaryInputs)
        return;

    summaryInputs = inputs;

    auto analysis = juce::String (speedNames[choiceOf (processor, ParamIds::speed, 3)]);

    if (rawValue (processor, ParamIds::hold) > 0.5f)
        analysis << separator << "Hold";

    analysisHeader.setSummary (analysis);

    juce::String bands;
    const auto focus = processor.getFocusRegion();

    if (focus >= 0)
    {
        // A focus region takes precedence over the band solo bits in the summary.
        bands = "Solo " + juce::String (frequencyRegions[(size_t) juce::jlimit (0, 6, focus)].name);
    }
    else
    {
        juce::StringArray items;
        const auto bits = processor.getBandSoloMode();

        if (bits & 1) items.add ("Low");
        if (bits & 2) items.add ("Mid");
        if (bits & 4) items.add ("High");

        // For example, bits 5 gives "Solo Low+High", and bits 0 gives "Full range".
        bands = items.isEmpty() ? juce::String ("Full range") : "Solo " + items.joinIntoString ("+");
    }

    const auto listenMode = processor.getListenMode();

    if (listenMode == 1)
        bands << separator << "Mono";
    else if (listenMode == 2)
        bands << separator << "Side";

    bandsHeader.setSummary (bands);

    // For example, smoothing 2 and tilt 1 give "1/3 oct", the separator, then "tilt 1.5".
    displayHeader.setSummary (juce::String (smoothingNames[choiceOf (processor, ParamIds::smoothing, 5)]) + " oct"
                              + separator + "tilt " + tiltNames[choiceOf (processor, ParamIds::tilt, 4)]);
}

} // namespace tn
