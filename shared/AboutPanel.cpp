/*
 * Builds the about panel. LinkButton sends both click paths through openUrl. The panel fixes its
 * four text rows when it is constructed, places the two links in fixed slots, and paints the rows
 * above and below them. Every coordinate is a design pixel multiplied by the scale through r.
 * showAbout hands the panel from createAboutPanel to a call-out box launched asynchronously.
 */
#include "AboutPanel.h"

#include "Fonts.h"
#include "OpenUrl.h"
#include "Palette.h"
#include "ProductInfo.h"
#include "Settings.h"

namespace vl
{

namespace
{
    /** A link that opens its address through the toolkit's guarded openUrl. */
    class LinkButton : public juce::HyperlinkButton
    {
    public:
        // The address becomes the button's URL; the text uses the skin's accent colour at 13
        // design pixels.
        LinkButton (const juce::String& linkText, const juce::String& address, float scale)
            : juce::HyperlinkButton (linkText, juce::URL (address))
        {
            setFont (makeFont (13.0f * scale), false, juce::Justification::centredLeft);
            setColour (textColourId, juce::Colour (getSkin().accent));
        }

    protected:
        // Both overloads, so that neither path reaches the framework's own browser launch.
        void clicked() override                            { openUrl (getURL().toString (true)); }
        // The modifier overload forwards to the plain one, so both routes end in openUrl.
        void clicked (const juce::ModifierKeys&) override  { clicked(); }
    };

    class AboutPanel : public juce::Component
    {
    public:
        // Delegates so the product record is fetched once and shared by every member initialiser.
        explicit AboutPanel (float s)
            : AboutPanel (s, getProductInfo())
        {
        }

    private:
        // The website link shows the address with its scheme and "://" removed. The support link
        // shows the plain address and opens it as a mailto: URL.
        AboutPanel (float s, const ProductInfo& info)
            : scale (s),
              websiteLink (info.websiteUrl.fromFirstOccurrenceOf ("://", false, false), info.websiteUrl, s),
              supportLink (info.supportEmail, "mailto:" + info.supportEmail, s),
              rows { juce::String (makerName).toUpperCase(),
                     info.name.toUpperCase(),
                     "Version " + info.version,
                     makeAboutRightsText (juce::Time::getCurrentTime()) }
        {
            addAndMakeVisible (websiteLink);
            addAndMakeVisible (supportLink);

            // What the panel shows, for screen readers.
            setTitle ("About");
            // The description joins the four rows with newlines, in the order they are painted.
            setDescription (rows.joinIntoString ("\n"));

            // 320 by 214 design pixels, scaled.
            setSize (r (320.0f), r (214.0f));
        }

    public:
        void resized() override
        {
            // Leaves a 16-pixel margin on each side.
            const auto linkWidth = getWidth() - r (32.0f);
            // The links sit at 82 and 104, each 22 high. This fills the space paint skips after
            // three 20-pixel rows from 14, which is 74 to 128.
            websiteLink.setBounds (r (16.0f), r (82.0f), linkWidth, r (22.0f));
            supportLink.setBounds (r (16.0f), r (104.0f), linkWidth, r (22.0f));
        }

        void paint (juce::Graphics& g) override
        {
            const auto px = r (16.0f);
            const auto py = r (14.0f);
            // jmax keeps the area from going negative when the panel is smaller than its margins.
            juce::Rectangle<int> area (px, py, juce::jmax (0, getWidth() - 2 * px), juce::jmax (0, getHeight() - 2 * py));

            const auto drawRow = [&] (const juce::String& text, juce::Font font, juce::uint32 colour)
            {
                g.setFont (font);
                g.setColour (juce::Colour (colour));
                // Each row takes the top 20 pixels off the shared area, so the rows stack
                // downwards.
                g.drawText (text, area.removeFromTop (r (20.0f)), juce::Justification::centredLeft, true);
            };

            drawRow (rows[0], makeFont (16.0f * scale, true), colours::text);
            drawRow (rows[1], makeFont (16.0f * scale), getSkin().accent);
            drawRow (rows[2], makeFont (12.5f * scale), colours::textDim);

            // This 54-pixel gap must match the link bounds set in resized.
            area.removeFromTop (r (54.0f));   // the links

            g.setFont (makeFont (11.5f * scale));
            g.setColour (juce::Colour (colours::textDim));
            // The rights text may wrap onto up to four lines in what remains below the links.
            g.drawFittedText (rows[3], area, juce::Justification::topLeft, 4, 0.0f);
        }

    private:
        // Rounds a design length times the scale to whole pixels, so every dimension scales
        // together.
        int r (float x) const   { return juce::roundToInt (x * scale); }

        float scale;
        LinkButton websiteLink;
        LinkButton supportLink;
        juce::StringArray rows;   // maker, product, version, rights; fixed when the panel opens

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
    };
}

juce::String makeAboutRightsText (juce::Time now)
{
    // The year comes from now.getYear, which reads local time.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + juce::String (now.getYear()) + " "
         + makerName + ". All rights reserved.\n"
         + "Inter typeface " + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9"))
         + " The Inter Project Authors, used under the SIL Open Font License 1.1.";
}

std::unique_ptr<juce::Component> createAboutPanel (float scale)
{
    return std::make_unique<AboutPanel> (scale);
}

juce::CallOutBox& showAbout (juce::Component* parent, juce::Rectangle<int> area, float scale)
{
    // The call-out box takes ownership of the panel; the function returns without waiting for it
    // to close.
    return juce::CallOutBox::launchAsynchronously (createAboutPanel (scale), area, parent);
}

} // namespace vl
