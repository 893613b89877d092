/*
 * Turns user actions into parameter changes and editor state. Host-visible changes go through
 * setParameterAsGesture or crossoverChanged, so the host sees a begin, a set and an end around
 * each one. A band-solo click maps a three-bit Low/Mid/High mask onto the bandSolo choice index
 * through bandSoloBits. A crossover drag keeps at most one gesture open, recorded in
 * openCrossoverGesture. The menu and call-outs are given callbacks that hold SafePointers to the
 * editor, so an action that arrives after the editor is deleted does nothing.
 */
#include "TonmirraEditor.h"

#include "panels/AdvancedPanel.h"
#include "update/AboutCallOut.h"
#include "../engine/Parameters.h"
#include "../phone/PhonePanel.h"
#include "../shared/Palette.h"
#include "../shared/Settings.h"

namespace tn
{

// Wraps a single change in its own begin/end gesture; an unknown id changes nothing.
void TonmirraEditor::setParameterAsGesture (const char* id, float normalisedValue)
{
    if (auto* parameter = processor.parameters.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalisedValue);
        parameter->endChangeGesture();
    }
}

void TonmirraEditor::flipParameter (const char* id)
{
    // Toggles a two-state parameter: a normalised value above 0.5 is set to 0, anything else to 1.
    if (auto* parameter = processor.parameters.getParameter (id))
        setParameterAsGesture (id, parameter->getValue() > 0.5f ? 0.0f : 1.0f);
}

void TonmirraEditor::bandButtonClicked (int index)
{
    auto* parameter = processor.parameters.getParameter (ParamIds::bandSolo);

    if (parameter == nullptr)
        return;

    // Current choice index. A negative choice counts as no solo (mask 0); otherwise it is clamped
    // to 0..7 and mapped to its mask.
    const auto a = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));
    const auto b = a < 0 ? 0 : bandSoloBits[(size_t) juce::jlimit (0, 7, a)];
    const auto m = 1 << index;
    // XOR flips the clicked band. For example, Low soloed (b 1) plus a Mid click (m 2) gives
    // wanted 3, and the loop looks for the choice whose mask is 3.
    const auto wanted = b ^ m;
    int choice = 0;

    // Soloing all three bands is the same as soloing none.
    if (b != m && wanted != 7)
        for (int k = 1; k <= 6; ++k)
            if (bandSoloBits[(size_t) k] == wanted)
            {
                // The choice stays 0 (no solo) when the clicked band was the only one soloed, when
                // all three would be soloed, or when no choice from 1 to 6 has the wanted mask.
                choice = k;
                break;
            }

    setParameterAsGesture (ParamIds::bandSolo, parameter->convertTo0to1 ((float) choice));
}

void TonmirraEditor::bandStripClicked (int band)
{
    // A seven-band strip selects a focus region; a three-band strip treats bands 0..2 like the
    // Low, Mid and High buttons.
    if (bandStrip.getBandCount() == 7)
        processor.setFocusRegion (band);
    else if (band >= 0 && band <= 2)
        bandButtonClicked (band);

    refreshControls();
}

void TonmirraEditor::monoSideClicked (int index)
{
    const auto current = processor.getListenMode();
    // Clicking the active mode turns it off; otherwise it switches modes. Index 0 selects mono (1)
    // and index 1 selects side (2). For example, going from mono to side writes mono 0 and side 1.
    const auto wanted = current == index + 1 ? 0 : index + 1;

    for (auto [id, target] : { std::pair<const char*, float> { ParamIds::mono, wanted == 1 ? 1.0f : 0.0f },
                               std::pair<const char*, float> { ParamIds::side, wanted == 2 ? 1.0f : 0.0f } })
        if (auto* parameter = processor.parameters.getParameter (id))
            if (parameter->getValue() != target)
                setParameterAsGesture (id, target);
}

void TonmirraEditor::crossoverChanged (int index, float hz, int phase)
{
    auto* parameter = processor.parameters.getParameter (index == 0 ? ParamIds::xoverLow : ParamIds::xoverHigh);

    if (parameter == nullptr)
        return;

    // Phase 0 opens a gesture, phase 2 closes the open one, and any other phase only sets the
    // value.
    if (phase == 0)
    {
        // A gesture the graph left open on the other crossover ends first: the host never sees
        // two at once from here.
        if (openCrossoverGesture >= 0)
            endCrossoverGesture();

        parameter->beginChangeGesture();
        // Records which crossover holds the gesture, so endCrossoverGesture closes the right
        // parameter.
        openCrossoverGesture = index == 0 ? 0 : 1;
    }

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (hz));

    if (phase == 2 && openCrossoverGesture >= 0)
        endCrossoverGesture();
}

void TonmirraEditor::endCrossoverGesture()
{
    if (openCrossoverGesture < 0)
        return;

    if (auto* parameter = processor.parameters.getParameter (openCrossoverGesture == 0 ? ParamIds::xoverLow
                                                                                        : ParamIds::xoverHigh))
        parameter->endChangeGesture();

    // -1 means no gesture is open.
    openCrossoverGesture = -1;
}

void TonmirraEditor::sendClicked()
{
    processor.setSend (! processor.isSendOn(), true);
    // Sending changes the top bar's layout, so the window is laid out again at once.
    resized();
}

void TonmirraEditor::slotClicked (int index)
{
    processor.setRefSlot (index);
    updateReferenceText();
}

void TonmirraEditor::clearReference()
{
    processor.clearReference();
    updateRefStripVisibility();
}

// Menu and the panels it opens.

juce::PopupMenu TonmirraEditor::buildMenu()
{
    // The guard wraps an action that takes the editor, so a menu item chosen after the editor is
    // gone does nothing.
    juce::Component::SafePointer<TonmirraEditor> self (this);
    const auto guard = [self] (auto action)
    {
        return [self, action]
        {
            if (self != nullptr)
                action (*self);
        };
    };

    MainMenuActions a;
    a.factoryDefault = guard ([] (TonmirraEditor& e) { e.presetActions.loadFactoryDefault(); });
    a.loadMyDefault = guard ([] (TonmirraEditor& e) { e.presetActions.loadPreset (TonmirraProcessor::getDefaultPresetFile()); });
    // Actions that take an argument check the SafePointer themselves.
    a.loadPreset = [self] (const juce::File& file)
    {
        if (self != nullptr)
            self->presetActions.loadPreset (file);
    };
    a.savePreset = guard ([] (TonmirraEditor& e)
    {
        // The dialog's name callback may run after this action returns, so it gets its own
        // SafePointer.
        juce::Component::SafePointer<TonmirraEditor> editor (&e);
        e.savePresetDialog.open (e, e.lookAndFeel, e.lookAndFeel.scale, [editor] (const juce::String& name)
        {
            if (editor != nullptr)
                editor->presetActions.savePreset (name);
        });
    });
    a.saveMyDefault = guard ([] (TonmirraEditor& e) { e.presetActions.saveMyDefault(); });
    a.resetMyDefault = guard ([] (TonmirraEditor& e) { e.presetActions.resetMyDefault(); });
    a.openPresetsFolder = guard ([] (TonmirraEditor& e) { e.presetActions.openPresetsFolder(); });
    a.setSkin = [self] (int index)
    {
        if (self != nullptr)
            self->setSkin (index);
    };
    a.showAdvanced = guard ([] (TonmirraEditor& e) { e.showAdvanced(); });
    a.toggleTips = guard ([] (TonmirraEditor& e)
    {
        TipsWindow::toggleTips();
        e.updateTooltipWindow();
    });
    a.checkForUpdates = guard ([] (TonmirraEditor& e)
    {
        juce::Component::SafePointer<TonmirraEditor> editor (&e);
        // The answer arrives later. It first shows the update button, then the result box at the
        // current scale.
        e.updateNotice.checkNow ([editor] (const vl::UpdateInfo& info, bool answered)
        {
            if (editor != nullptr)
            {
                editor->showUpdateNotice (info);
                editor->updateNotice.showResult (info, answered, *editor, editor->lookAndFeel, editor->lookAndFeel.scale);
            }
        });
    });
    a.showAbout = guard ([] (TonmirraEditor& e) { e.showAbout(); });

    return mainMenu.build (MainMenuState::current (lookAndFeel.scale), a);
}

void TonmirraEditor::showMenu()
{
    mainMenu.show (buildMenu(), menuButton, lookAndFeel);
}

void TonmirraEditor::updateTooltipWindow()
{
    tipsWindow.update();
}

void TonmirraEditor::setTextSize (int size)
{
    vl::setTextSize (size);
    // Applies the value that vl reports back, not the argument, so the window uses the size that
    // was stored.
    applyTextSize (vl::getTextSize());
}

void TonmirraEditor::applyTextSize (int size)
{
    appliedTextSize = size;
    // Setting appliedTextSize keeps updateFrame from applying the same size again. The window then
    // grows to any larger minimum the new text size needs.
    growToMinimumSize();
}

std::pair<float, float> TonmirraEditor::setGraphRange (float lowHz, float highHz)
{
    graph.setFrequencyRange (lowHz, highHz);
    // The graph's full range is read back rather than the one asked for, so what is saved and
    // returned is what the graph actually took.
    const auto range = graph.getFullRange();
    processor.uiState.setProperty ("fmin", (double) range.first, nullptr);
    processor.uiState.setProperty ("fmax", (double) range.second, nullptr);
    return range;
}

void TonmirraEditor::showUpdateNotice (const vl::UpdateInfo& info)
{
    updateInfo = info;
    const auto wasVisible = updateButton.isVisible();
    UpdateNotice::showOnButton (updateButton, info);

    // The button changes the top bar's widths, and so the minimum size.
    if (wasVisible != updateButton.isVisible())
        applySize (getWidth(), getHeight());
}

void TonmirraEditor::openUpdatePage()
{
    UpdateNotice::openUpdatePage (updateInfo);
}

void TonmirraEditor::showAbout()
{
    showAboutCallOut (aboutCallOut, *this, menuButton.getBounds(), uiScale);
}

void TonmirraEditor::showPhone()
{
    juce::Component::SafePointer<TonmirraEditor> self (this);
    auto& stream = processor.phoneStream;

    // The button shows the stream's state; the click itself does not toggle it.
    phoneButton.setToggleState (stream.isRunning(), juce::dontSendNotification);

    // The panel's callback brings the button's toggle back in line with the stream whenever the
    // panel reports a change.
    phoneCallOut.open (std::make_unique<PhonePanel> (stream, uiScale * vl::getTextScale(), [self]
    {
        if (self != nullptr)
            self->phoneButton.setToggleState (self->processor.phoneStream.isRunning(), juce::dontSendNotification);
    }), phoneButton.getBounds(), *this);
}

void TonmirraEditor::showAdvanced()
{
    juce::Component::SafePointer<TonmirraEditor> self (this);
    const auto range = graph.getFullRange();

    // If the editor is gone, the range callback returns the range as it was when the panel opened;
    // otherwise it returns the range the graph actually took.
    advancedCallOut.open (std::make_unique<AdvancedPanel> (range.first, range.second, uiScale * vl::getTextScale(),
        [self, range] (float lowHz, float highHz) -> std::pair<float, float>
        {
            if (self == nullptr)
                return range;

            return self->setGraphRange (lowHz, highHz);
        },
        [self] (int size)
        {
            if (self != nullptr)
                self->setTextSize (size);
        },
        processor.isLinkAvailable()), menuButton.getBounds(), *this);
}

} // namespace tn
