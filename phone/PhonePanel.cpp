/*
 * Shows the stream's address as a QR code, a start/stop toggle and a status line. A timer polls
 * the stream's running and clientCount atomics and calls update only when they differ from what is
 * shown. update syncs the button, rebuilds the code only when the address changes, and repaints.
 * Layout derives every rectangle from the scale and width, and both resized and paint build it, so
 * button and drawing always agree. renderPhonePanel paints the panel into an image.
 */
#include "PhonePanel.h"

#include "../shared/Fonts.h"
#include "../shared/LookAndFeel.h"
#include "../shared/Palette.h"
#include "../shared/ScaledLength.h"

#include <qrcodegen.hpp>

namespace tn
{

namespace
{
using vl::scaled;

const char* const instructions =
    "Put your phone on the same Wi-Fi as this computer, scan the code with the camera and tap Play. "
    "The phone plays what you hear in Tonmirra, about half a second behind.\n\n"
    "48 kHz, 24-bit, uncompressed. The audio stays on your network.";
} // namespace

PhonePanel::Layout::Layout (float s, int w, bool withAddress)
{
    title = { scaled (12, s), scaled (10, s), w, scaled (18, s) };
    button = { scaled (12, s), scaled (36, s), w - scaled (24, s), scaled (26, s) };

    const auto side = scaled (196, s);
    plate = { (w - side) / 2, scaled (72, s), side, side };
    plateMargin = scaled (8, s);
    codeSide = side - scaled (16, s);
    plateCorner = scaled (6, s);

    const auto inset = scaled (16, s);
    // jmax keeps the plate's text box from going negative when twice the inset exceeds the side.
    plateText = { plate.getX() + inset, plate.getY() + inset,
                  juce::jmax (0, side - 2 * inset), juce::jmax (0, side - 2 * inset) };

    // Rows are cut from the top of the text block, each no taller than what is left.
    juce::Rectangle<int> text { scaled (12, s), plate.getBottom() + scaled (10, s), w - scaled (24, s), scaled (200, s) };
    status = text.removeFromTop (scaled (18, s));
    // Without an address, a zero-height row keeps the instructions directly below the status and
    // gap.
    address = withAddress ? text.removeFromTop (scaled (16, s)) : juce::Rectangle<int> { text.getX(), text.getY(), text.getWidth(), 0 };
    text.removeFromTop (scaled (6, s));
    instructions = text;
}

PhonePanel::PhonePanel (PhoneStream& s, float sc, std::function<void()> changed)
    : stream (s), scale (sc), onChange (std::move (changed))
{
    // Because the button toggles itself, getToggleState in buttonClicked is already the state the
    // user asked for.
    button.setClickingTogglesState (true);
    button.onClick = [this] { buttonClicked(); };
    addAndMakeVisible (button);

    // update runs before sizing, so the first paint already has the button state and any code.
    update();
    setSize (scaled (300, scale), scaled (452, scale));
    startTimer (timerIntervalMs);
}

PhonePanel::~PhonePanel()
{
    stopTimer();
}

void PhonePanel::buttonClicked()
{
    // A start that fails leaves the stream idle; update turns the button off again.
    if (button.getToggleState())
        stream.start();
    else
        stream.stop();

    // update reads running back, so a start that failed shows the button off again.
    update();

    if (onChange != nullptr)
        onChange();
}

void PhonePanel::timerCallback()
{
    // The loads are compared first, so an unchanged stream costs no repaint each tick.
    if (stream.running.load() != button.getToggleState() || stream.clientCount.load() != lastClientCount)
        update();
}

void PhonePanel::update()
{
    const auto running = stream.running.load();
    button.setToggleState (running, juce::dontSendNotification);
    button.setButtonText (running ? "Streaming: click to stop" : "Stream to Phone");

    // The code is rebuilt only for a new address (a new start draws a new token).
    const auto newUrl = stream.getURL();

    if (newUrl != url)
    {
        url = newUrl;
        // The old code is cleared first, so an address that fails to encode leaves no stale code
        // for the previous one.
        qr.reset();

        if (url.isNotEmpty())
        {
            try
            {
                qr = std::make_unique<qrcodegen::QrCode> (
                    qrcodegen::QrCode::encodeText (url.toRawUTF8(), qrcodegen::QrCode::Ecc::MEDIUM));
                ++codeBuilds;
            }
            catch (const qrcodegen::data_too_long&)
            {
                // Far longer than any address the stream makes; the plate stays without a code.
            }
        }
    }

    // Storing the count lets the timer notice the next change.
    lastClientCount = stream.clientCount.load();
    repaint();
}

juce::String PhonePanel::getStatusText (bool running, int clients, bool startFailed)
{
    if (running)
    {
        if (clients <= 0)
            return "Waiting for your phone...";

        return clients == 1 ? juce::String ("1 phone listening") : juce::String (clients) + " phones listening";
    }

    // Not running with any error text counts as a failed start.
    return startFailed ? "Couldn't start" : "Off";
}

juce::Colour PhonePanel::getStatusColour (int clients)
{
    return juce::Colour (clients > 0 ? vl::getSkin().accent : vl::colours::text);
}

juce::String PhonePanel::getStatusText() const
{
    const auto running = stream.running.load();
    return getStatusText (running, stream.clientCount.load(), ! running && stream.getError().isNotEmpty());
}

juce::Colour PhonePanel::getStatusColour() const
{
    // When stopped, the colour uses 0 clients, so a lingering count cannot show the accent.
    return getStatusColour (stream.running.load() ? stream.clientCount.load() : 0);
}

juce::String PhonePanel::getPlateText() const
{
    // While a code is shown, the plate carries no text.
    if (qr != nullptr)
        return {};

    const auto error = stream.getError();
    return error.isNotEmpty() ? error : juce::String ("Turn on Stream to Phone\nto show the code.");
}

void PhonePanel::resized()
{
    // The button's position does not depend on the address row, so withAddress is irrelevant here.
    button.setBounds (Layout (scale, getWidth(), false).button);
}

void PhonePanel::paint (juce::Graphics& g)
{
    // The address row exists only while there is an address, matching what is drawn below.
    const Layout layout (scale, getWidth(), url.isNotEmpty());

    g.setColour (juce::Colour (vl::colours::text));
    g.setFont (vl::makeFont (13.0f * scale, true));
    g.drawText ("PHONE TEST", layout.title, juce::Justification::centredLeft, true);

    paintPlate (g, layout);

    g.setColour (getStatusColour());
    g.setFont (vl::makeFont (12.5f * scale, true));
    g.drawText (getStatusText(), layout.status, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (vl::colours::textDim));

    if (url.isNotEmpty())
    {
        g.setFont (vl::makeFont (11.5f * scale));
        g.drawText (url, layout.address, juce::Justification::centredLeft, true);
    }

    g.setFont (vl::makeFont (12.0f * scale));
    g.drawFittedText (instructions, layout.instructions, juce::Justification::topLeft, 8);
}

void PhonePanel::paintPlate (juce::Graphics& g, const Layout& layout) const
{
    const auto plate = layout.plate.toFloat();

    if (qr == nullptr)
    {
        g.setColour (juce::Colour (vl::colours::control));
        g.fillRoundedRectangle (plate, (float) layout.plateCorner);

        g.setColour (juce::Colour (vl::colours::textDim));
        g.setFont (vl::makeFont (12.5f * scale));
        g.drawFittedText (getPlateText(), layout.plateText, juce::Justification::centred, 3);
        return;
    }

    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (plate, (float) layout.plateCorner);

    // Each dark module reaches half a pixel into its neighbours, so no seams show between them.
    const auto modules = qr->getSize();
    // This is the module size in pixels. For example, a codeSide of 180 with 25 modules gives 7.2
    // px per module.
    const auto m = (float) layout.codeSide / (float) modules;
    const auto left = plate.getX() + (float) layout.plateMargin;
    const auto top = plate.getY() + (float) layout.plateMargin;

    g.setColour (juce::Colours::black);

    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (qr->getModule (x, y))
                g.fillRect (left + (float) x * m, top + (float) y * m, m + 0.5f, m + 0.5f);
}

juce::Image renderPhonePanel (PhonePanel& panel)
{
    // jmax gives an unsized panel a 1×1 image instead of an empty one. The image starts cleared.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, panel.getWidth()), juce::jmax (1, panel.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (vl::colours::background));

    // The look and feel lives only for this paint. It is detached before it goes out of scope, so
    // the panel keeps no pointer to it.
    vl::LookAndFeel lookAndFeel;
    panel.setLookAndFeel (&lookAndFeel);
    panel.paintEntireComponent (g, true);
    panel.setLookAndFeel (nullptr);

    return image;
}

} // namespace tn
