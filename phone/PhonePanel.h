#pragma once

#include "PhoneStream.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qrcodegen
{
class QrCode;
}

namespace tn
{

/** The small panel that switches the phone stream on and off and shows its address as a QR code,
    with the number of phones listening and what to do. Lives in a call-out box; closing it leaves
    the stream as it is. */
class PhonePanel : public juce::Component, public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 250;

    /** Where the parts of the panel go, in panel pixels, for a scale and a panel width. */
    struct Layout
    {
        Layout (float scale, int width, bool withAddress);

        juce::Rectangle<int> title, button, plate, plateText, status, address, instructions;
        /** The code's margin inside the plate, the side its modules span, the plate's corner. */
        int plateMargin, codeSide, plateCorner;
    };

    PhonePanel (PhoneStream& stream, float scale, std::function<void()> onChange = {});
    ~PhonePanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Reads the stream again: button, QR code (only when the address changed), status. */
    void update();

    juce::String getStatusText() const;
    juce::Colour getStatusColour() const;

    /** The status line for a stream state: running with a number of phones, or idle with or
        without a failed start. */
    static juce::String getStatusText (bool running, int clients, bool startFailed);
    /** The skin's accent while a phone listens, else the palette's text colour. */
    static juce::Colour getStatusColour (int clients);

    /** What the plate shows in place of a code: the stream's error, or how to get a code; empty
        while there is a code. */
    juce::String getPlateText() const;

    const qrcodegen::QrCode* getQrCode() const { return qr.get(); }
    /** How many codes the panel has encoded: one per new address. */
    int getCodeBuildCount() const { return codeBuilds; }
    const juce::String& getUrl() const { return url; }
    /** The number of phones at the last update. */
    int getShownClientCount() const { return lastClientCount; }
    juce::TextButton& getButton() { return button; }

    /** Every 250 ms: updates when the stream was switched or phones came or went. */
    void timerCallback() override;

private:
    void buttonClicked();
    void paintPlate (juce::Graphics& g, const Layout& layout) const;

    PhoneStream& stream;
    float scale;
    std::function<void()> onChange;
    juce::TextButton button { "Stream to Phone" };
    std::unique_ptr<qrcodegen::QrCode> qr;
    juce::String url;
    int lastClientCount = -1;
    int codeBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE (PhonePanel)
};

/** Paints the panel and its button with the toolkit's look on the palette's background, as its
    call-out box would show it, into an image of the panel's size (for offline pictures; the
    panel must not have a look-and-feel of its own). Message thread. */
juce::Image renderPhonePanel (PhonePanel& panel);

} // namespace tn
