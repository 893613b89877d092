#include "TonmirraEditor.h"

#include "../engine/Parameters.h"
#include "../shared/Palette.h"

#include <cmath>

namespace tn
{

namespace
{
    float readFloat (const juce::ValueTree& tree, const char* key, float fallback)
    {
        return (float) (double) tree.getProperty (key, fallback);
    }

    bool readBool (const juce::ValueTree& tree, const char* key, bool fallback)
    {
        return (bool) tree.getProperty (key, fallback);
    }

    /** A stored window size in pixels; what is no finite number reads as the fallback, and the
        rest is limited to what an int holds before it is turned into one (the size rules limit it
        further). */
    int readSize (const juce::ValueTree& tree, const char* key, int fallback)
    {
        const auto value = (double) tree.getProperty (key, fallback);
        return std::isfinite (value) ? juce::roundToInt (juce::jlimit (0.0, 1.0e6, value)) : fallback;
    }
}

void TonmirraEditor::restoreLayout()
{
    auto& ui = processor.uiState;

    const auto zxlo = readFloat (ui, "zxlo", 30.0f);
    const auto zxhi = readFloat (ui, "zxhi", 20000.0f);
    const auto zytop = readFloat (ui, "zytop", 36.0f);
    const auto zybot = readFloat (ui, "zybot", -72.0f);
    const auto fmax = readFloat (ui, "fmax", 20000.0f);
    const auto fmin = readFloat (ui, "fmin", 30.0f);

    // Setting the range reports the full view through the zoom callback, which stores it: the
    // zoom was read first.
    graph.setFrequencyRange (fmin, fmax);
    graph.setZoom (zxlo, zxhi, zytop, zybot);

    // A range that changed reported its full view, which the callback stored over the zoom: the
    // zoom the window now shows is the one to keep.
    saveZoom (zxlo, zxhi, zytop, zybot);

    analysisHeader.setExpanded (readBool (ui, "openAnalysis", true));
    displayHeader.setExpanded (readBool (ui, "openDisplay", true));
    bandsHeader.setExpanded (readBool (ui, "openBands", true));

    graph.setLinesShown (readBool (ui, "graphMix", true), readBool (ui, "graphRef", true));
    stereoScope.setDotsShown (readBool (ui, "scopeMix", true), readBool (ui, "scopeRef", true));
    stereoScope.repaint();

    auto showGraph = readBool (ui, "showGraph", true);
    const auto showStereo = readBool (ui, "showStereo", true);
    const auto showDynamics = readBool (ui, "showDynamics", true);

    // A window with none of the three panels would be empty: the graph comes back.
    if (! showGraph && ! showStereo && ! showDynamics)
        showGraph = true;

    spectrumButton.setToggleState (showGraph, juce::dontSendNotification);
    graphShown = showGraph;
    graph.setVisible (showGraph);
    ui.setProperty ("showGraph", showGraph, nullptr);

    stereoButton.setToggleState (showStereo, juce::dontSendNotification);
    stereoScope.setVisible (showStereo);
    ui.setProperty ("showStereo", showStereo, nullptr);

    dynamicsButton.setToggleState (showDynamics, juce::dontSendNotification);
    dynamicsPanel.setVisible (showDynamics);
    ui.setProperty ("showDynamics", showDynamics, nullptr);

    bandStrip.setBandCount ((int) ui.getProperty ("soloBands", 7));

    const auto showBandStrip = readBool (ui, "showBandStrip", true);
    bandSummaryButton.setToggleState (showBandStrip, juce::dontSendNotification);
    ui.setProperty ("showBandStrip", showBandStrip, nullptr);

    sidebarShown = readBool (ui, "sidebar", false);
    controlsButton.setButtonText (sidebarShown ? "Hide Controls" : "Show Controls");

    // The size is first worked out without the reference strip: the stored height never includes
    // it, so the window opens at the same size whether the file is loaded yet or not.
    refStripShown = false;
    refStripAddedHeight = 0;

    auto w = getContentWidth();
    auto h = 540;

    if ((int) ui.getProperty ("layout", 0) == 4)
    {
        w = readSize (ui, "width", w);
        h = readSize (ui, "height", 540);
    }

    ui.setProperty ("layout", 4, nullptr);

    updateSizeLimits();
    w = juce::jmax (w, getMinimumWidth());
    h = juce::jmax (h, getMinimumHeight());

    if (! spectrumButton.getToggleState())
    {
        // A window without the graph keeps the aspect of its panels.
        const auto size = getSizeForPanels (currentSizeInputs(), w, h);
        w = size.x;
        h = size.y;
    }

    // A size saved on a larger display, at a smaller host scale or by hand fits this display,
    // with room for the host's frame: that is the user's height from now on.
    const auto room = getRoomOnDisplay();
    const auto userHeight = fitRestoredSize (currentSizeInputs(), { w, h }, room).y;
    stripRoom = {};

    if (shouldShowRefStrip())
    {
        // As the strip adds itself to that window when the file arrives after the window opened.
        const auto s = computeWindowScale (w, h, currentSizeInputs()).uiScale;
        refStripShown = true;
        const auto change = getSizeForRefStrip (currentSizeInputs(), s, h, 0);
        refStripAddedHeight = change.addedHeight;
        h = change.height;
        updateSizeLimits();
        w = juce::jmax (w, getMinimumWidth());
    }

    // The strip too fits the display: the graph gives up height for it.
    const auto size = fitRestoredSize (currentSizeInputs(), { w, h }, room);
    w = size.x;
    h = size.y;

    if (refStripShown)
        stripRoom.askedFor (size, size, juce::jmin (userHeight, h), juce::Time::getMillisecondCounter());

    if (w != getWidth() || h != getHeight())
        setSize (w, h);

    resized();
    refreshControls();
    repaint();
}

void TonmirraEditor::setGraphVisible (bool on)
{
    if (on == graphShown)
    {
        spectrumButton.setToggleState (on, juce::dontSendNotification);
        return;
    }

    if (! on && ! anyOtherPanelShown (spectrumButton))
    {
        spectrumButton.setToggleState (true, juce::dontSendNotification);
        return;
    }

    spectrumButton.setToggleState (on, juce::dontSendNotification);
    processor.uiState.setProperty ("showGraph", on, nullptr);
    graph.setVisible (on);
    graphShown = on;

    resizeForPanels (getGraphPanelWidth (stereoButton.getToggleState(), dynamicsButton.getToggleState(), uiScale));
    resized();
}

void TonmirraEditor::setStereoVisible (bool on)
{
    if (! on && ! anyOtherPanelShown (stereoButton))
    {
        stereoButton.setToggleState (true, juce::dontSendNotification);
        return;
    }

    stereoButton.setToggleState (on, juce::dontSendNotification);
    processor.uiState.setProperty ("showStereo", on, nullptr);
    stereoScope.setVisible (on);

    const auto e = getStereoPanelStep (uiScale);
    resizeForPanels (getWidth() + (on ? e : -e));
}

void TonmirraEditor::setDynamicsVisible (bool on)
{
    if (! on && ! anyOtherPanelShown (dynamicsButton))
    {
        dynamicsButton.setToggleState (true, juce::dontSendNotification);
        return;
    }

    dynamicsButton.setToggleState (on, juce::dontSendNotification);
    processor.uiState.setProperty ("showDynamics", on, nullptr);
    dynamicsPanel.setVisible (on);

    const auto e = getDynamicsPanelStep (uiScale);
    resizeForPanels (getWidth() + (on ? e : -e));
}

void TonmirraEditor::setBandStripVisible (bool on)
{
    bandSummaryButton.setToggleState (on, juce::dontSendNotification);
    processor.uiState.setProperty ("showBandStrip", on, nullptr);
    resized();
}

void TonmirraEditor::setSoloBands (int count)
{
    processor.uiState.setProperty ("soloBands", count, nullptr);
    bandStrip.setBandCount (count);

    if (count == 3)
        processor.setFocusRegion (-1);
    else if (processor.getBandSoloMode() != 0)
        if (auto* parameter = processor.parameters.getParameter (ParamIds::bandSolo))
            setParameterAsGesture (ParamIds::bandSolo, parameter->convertTo0to1 (0.0f));

    placeCrossoverValues();
    refreshControls();
}

void TonmirraEditor::toggleRefStrip()
{
    if (processor.hasReference())
        processor.uiState.setProperty ("refStrip", ! (bool) processor.uiState.getProperty ("refStrip", true), nullptr);
    else
        chooseReferenceFile();

    updateRefStripVisibility();
}

void TonmirraEditor::saveZoom (float lowHz, float highHz, float topDb, float bottomDb)
{
    auto& ui = processor.uiState;
    ui.setProperty ("zxlo", (double) lowHz, nullptr);
    ui.setProperty ("zxhi", (double) highHz, nullptr);
    ui.setProperty ("zytop", (double) topDb, nullptr);
    ui.setProperty ("zybot", (double) bottomDb, nullptr);
}

void TonmirraEditor::saveGraphLegend (bool mixShown, bool refShown)
{
    processor.uiState.setProperty ("graphMix", mixShown, nullptr);
    processor.uiState.setProperty ("graphRef", refShown, nullptr);
}

void TonmirraEditor::saveScopeLegend (bool mixShown, bool refShown)
{
    processor.uiState.setProperty ("scopeMix", mixShown, nullptr);
    processor.uiState.setProperty ("scopeRef", refShown, nullptr);
}

} // namespace tn
