#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tn
{

class TonmirraProcessor;

/** What a Send instance's window shows below its top bar (only where the send link exists):
    what the instance does with its audio, and buttons to send as the reference, to pick one of
    the three Send slots when multiple references are on, or to go back to normal work. It reads
    the slot owners without a lock and claims and releases slots through the processor. */
class SendPanel : public juce::Component
{
public:
    explicit SendPanel (TonmirraProcessor& processor);
    ~SendPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Reads the slot registry and the option again: which buttons show and which slot is lit;
        lays out again when the send state or the option changed; repaints. */
    void updateState();

    /** The two lines as the last updateState found them. */
    bool isShownSending() const noexcept               { return shownSending; }
    juce::String getMessage() const;

    juce::TextButton& getSendThisButton() noexcept      { return sendThisButton; }
    juce::TextButton& getBackButton() noexcept          { return backButton; }
    juce::TextButton& getSlotButton (int index)         { return slotButtons[(size_t) index]; }

    /** Design-to-window factor, set by the owner before layout. */
    float scale = 1.0f;

private:
    TonmirraProcessor& processor;
    juce::TextButton sendThisButton { "Send This Track" };
    juce::TextButton backButton { "Back to Tonmirra" };
    std::array<juce::TextButton, 3> slotButtons;
    bool shownSending = true;
    bool shownMultiRefs = false;
    int shownSlot = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SendPanel)
};

} // namespace tn
