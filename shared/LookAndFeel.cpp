/*
 * Draws the framework's controls in the toolkit's palette: stand-alone and joined text buttons
 * take their style from the "onRole" and "joined" component properties, combo boxes and tooltips
 * get flat rounded shapes, and popup items with an image are laid out by layoutPopupImageItem. The
 * constructor fixes the palette colours once; applySkin rewrites only the accent-dependent ones
 * and can be called again when the skin changes. getTooltipBounds and drawTooltip both build their
 * text with layoutTooltipText, so the measured box and the drawn text agree. The scale field feeds
 * popup fonts and tooltips and takes effect on the next layout or paint.
 */
#include "LookAndFeel.h"

#include "Fonts.h"
#include "Palette.h"

namespace vl
{

namespace
{
    // A property that was never set reads as an empty string, so an unset role falls through to
    // the accent colour and an unset "joined" draws a stand-alone button.
    juce::String roleOf (const juce::Component& c)     { return c.getProperties()["onRole"].toString(); }
    juce::String joinedOf (const juce::Component& c)   { return c.getProperties()["joined"].toString(); }

    // The alpha is multiplied rather than replaced, so a colour that is already translucent
    // becomes fainter still when disabled.
    juce::Colour fadedWhenDisabled (juce::Colour c, const juce::Component& component)
    {
        return component.isEnabled() ? c : c.withMultipliedAlpha (0.35f);
    }

    // 52% of the component's height, clamped to 11..26: a 30-pixel button gets 15.6, a 15-pixel
    // one 11 (not 7.8), a 60-pixel one 26 (not 31.2).
    float buttonFontHeight (int componentHeight)
    {
        return juce::jlimit (11.0f, 26.0f, (float) componentHeight * 0.52f);
    }

    // The track is rounded only on the group's outer corners: "left" rounds its top-left and
    // bottom-left, "right" its top-right and bottom-right, and any other value rounds none. Every
    // segment except the right one widens by half a pixel, so the track reaches the component's
    // right edge and meets the next segment without a gap.
    void drawJoinedSegment (juce::Graphics& g, const juce::Button& button, const juce::String& joined,
                            bool highlighted, bool down)
    {
        const auto w = juce::jmax (0.0f, (float) button.getWidth() - 1.0f);
        const auto h = juce::jmax (0.0f, (float) button.getHeight() - 1.0f);
        const auto isLeft = joined == "left";
        const auto isRight = joined == "right";
        const auto on = button.getToggleState();

        juce::Path track;
        track.addRoundedRectangle (0.5f, 0.5f, isRight ? w : w + 0.5f, h, 4.0f, 4.0f,
                                   isLeft, isRight, isLeft, isRight);
        g.setColour (fadedWhenDisabled (juce::Colour (colours::control).darker (0.25f), button));
        g.fillPath (track);

        // A faint one-pixel divider on the left edge of each segment after the first, spanning the
        // middle half of its height; it is left out while the segment is on.
        if (! isLeft && ! on)
        {
            g.setColour (juce::Colour (0x12ffffffu));
            g.fillRect (juce::Rectangle<float> (0.5f, h * 0.25f + 0.5f, 1.0f, h * 0.5f));
        }

        // Inset two pixels inside the track on every side; the sizes are clamped so a very small
        // button yields an empty rectangle rather than a negative one.
        const juce::Rectangle<float> inner (2.5f, 2.5f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f));

        if (on)
        {
            // A dark copy one pixel lower is painted first and shows as a shadow under the lit
            // body.
            g.setColour (juce::Colour (0x59000000u));
            g.fillRoundedRectangle (inner.translated (0.0f, 1.0f), 3.0f);
            g.setColour (getSegmentFillColour (button, down));
            g.fillRoundedRectangle (inner, 3.0f);
        }
        else if (highlighted)
        {
            g.setColour (juce::Colour (0x0fffffffu));
            g.fillRoundedRectangle (inner, 3.0f);
        }
    }
}

// The skin is read on every call, so a skin change shows at the next repaint without touching the
// buttons.
juce::Colour getButtonOnColour (const juce::Component& button)
{
    const auto role = roleOf (button);
    const auto& skin = getSkin();

    if (role == "mix")  return juce::Colour (skin.mix);
    if (role == "ref")  return juce::Colour (skin.reference);
    if (role == "soft") return juce::Colour (colours::controlSoft);
    return juce::Colour (skin.accent);
}

juce::Colour getButtonBodyColour (const juce::Button& button, bool highlighted, bool down)
{
    const auto on = button.getToggleState();
    // Off buttons take the hover colour while highlighted; on buttons take their role colour.
    // Pressing darkens either state, and the disabled fade comes last, so it applies on top of
    // both.
    auto body = on ? getButtonOnColour (button)
                   : juce::Colour (highlighted ? colours::controlHover : colours::control);

    if (on && highlighted && roleOf (button) == "soft")
        body = body.brighter (0.08f);

    if (down)
        body = body.darker (0.15f);

    return fadedWhenDisabled (body, button);
}

juce::Colour getSegmentFillColour (const juce::Button& button, bool down)
{
    auto fill = getButtonOnColour (button);

    if (down)
        fill = fill.darker (0.15f);

    return fadedWhenDisabled (fill, button);
}

// Only buttons that are on and not "soft" use the on text colour; a soft button keeps its off
// colour while on. Disabled captions fade to 45%, a little less than the 35% used for bodies.
juce::Colour getButtonTextColour (const juce::TextButton& button)
{
    const auto lit = button.getToggleState() && roleOf (button) != "soft";
    const auto colour = button.findColour (lit ? juce::TextButton::textColourOnId
                                               : juce::TextButton::textColourOffId);
    return button.isEnabled() ? colour : colour.withMultipliedAlpha (0.45f);
}

// The text is split at its first newline, and the body keeps that newline, so it starts on its own
// line: "Gain\nBoost" gives the heading "Gain" and the body "\nBoost". Text without a newline is
// all heading. Lines wrap at 340 pixels times the scale.
juce::TextLayout layoutTooltipText (const juce::String& text, float scale)
{
    const auto lineBreak = text.indexOfChar ('\n');
    const auto heading = lineBreak < 0 ? text : text.substring (0, lineBreak);
    const auto body = lineBreak < 0 ? juce::String() : text.substring (lineBreak);

    juce::AttributedString attributed;
    attributed.append (heading, makeFont (13.5f * scale, true), juce::Colour (colours::text));
    attributed.append (body, makeFont (13.0f * scale), juce::Colour (colours::text).withAlpha ((juce::uint8) 0xe0));

    juce::TextLayout layout;
    layout.createLayout (attributed, 340.0f * scale);
    return layout;
}

LookAndFeel::LookAndFeel()
{
    using namespace juce;

    setColour (ComboBox::backgroundColourId, Colour (colours::control));
    setColour (ComboBox::textColourId, Colour (colours::text));
    setColour (ComboBox::arrowColourId, Colour (colours::textDim));
    setColour (ComboBox::outlineColourId, Colour (0x00000000u));
    setColour (PopupMenu::backgroundColourId, Colour (colours::background));
    setColour (PopupMenu::textColourId, Colour (colours::text));
    // Skin-dependent colours are set through applySkin, the same path a later skin change takes.
    applySkin();
    setColour (PopupMenu::highlightedTextColourId, Colour (colours::black));
    setColour (Label::textColourId, Colour (colours::text));
    setColour (TextButton::textColourOffId, Colour (colours::text));
    setColour (TextButton::textColourOnId, Colour (colours::textOnAccent));
    setColour (TooltipWindow::backgroundColourId, Colour (colours::tooltipBackground));
    setColour (TooltipWindow::textColourId, Colour (colours::text));
    setColour (TooltipWindow::outlineColourId, Colour (colours::outline));
    setColour (TextEditor::backgroundColourId, Colour (colours::control));
    setColour (TextEditor::textColourId, Colour (colours::text));
    setColour (TextEditor::outlineColourId, Colour (colours::outline));
    setColour (CaretComponent::caretColourId, Colour (colours::text));
    setColour (ResizableWindow::backgroundColourId, Colour (colours::background));
    setColour (AlertWindow::backgroundColourId, Colour (colours::background));
    setColour (AlertWindow::textColourId, Colour (colours::text));
    setColour (AlertWindow::outlineColourId, Colour (colours::outline));
}

void LookAndFeel::applySkin()
{
    const juce::Colour accent (getSkin().accent);

    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent);
    setColour (juce::TextEditor::focusedOutlineColourId, accent);
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x59));
}

// Buttons and combo boxes share one height-based size, so their text matches at equal heights.
juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return makeFont (buttonFontHeight (buttonHeight));
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return makeFont (buttonFontHeight (box.getHeight()));
}

// This font also gives the submenu arrow's width and the ceiling for the text in image items.
juce::Font LookAndFeel::getPopupMenuFont()
{
    return makeFont (14.0f * scale);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Separators and items without an image are drawn entirely by the framework.
    if (icon == nullptr || isSeparator)
    {
        LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                           shortcutKeyText, icon, textColour);
        return;
    }

    // The framework's item without its text draws the highlight, the tick, the arrow and the shortcut.
    LookAndFeel_V4::drawPopupMenuItem (g, area, false, isActive, isHighlighted, isTicked, hasSubMenu, {},
                                       shortcutKeyText, nullptr, textColour);

    const auto arrowWidth = hasSubMenu ? 0.6f * getPopupMenuFont().getAscent() : 0.0f;
    const auto layout = layoutPopupImageItem (area, icon->getDrawableBounds(), arrowWidth);

    // A plate in the menu's own background colour, one pixel larger than the image, keeps the
    // image visible against the highlight.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::backgroundColourId));
        g.fillRoundedRectangle (layout.image.expanded (1.0f), 3.0f);
    }

    icon->drawWithin (g, layout.image, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                      isActive ? 1.0f : 0.5f);

    const auto normal = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    g.setColour (isHighlighted && isActive ? findColour (juce::PopupMenu::highlightedTextColourId)
                                           : normal.withMultipliedAlpha (isActive ? 1.0f : 0.5f));

    auto font = getPopupMenuFont();
    // The font is capped at the row's limit so the text fits the row height.
    font.setHeight (juce::jmin (font.getHeight(), layout.maxFontHeight));
    g.setFont (font);
    g.drawFittedText (text, layout.text, juce::Justification::centredLeft, 1);
}

// Worked example: an area of 200×26 reduces to x 1, width 198, height 24, then by a margin of
// min(5, 10) = 5 to x 6, width 188. maxFontHeight is 24 / 1.3 ≈ 18.46, so the tick takes 18 pixels
// (x 24). A 30×12 image keeps scale 1 and takes 30 (x 54). The gap of round(9.23) = 9 puts the
// text at x 63. With no arrow, 3 pixels come off the right, leaving the text 128 wide.
PopupImageItemLayout layoutPopupImageItem (juce::Rectangle<int> area, juce::Rectangle<float> imageBounds, float arrowWidth)
{
    // The framework's item geometry: a pixel's border, a margin of up to 5, the tick's column as
    // wide as the largest text height (the row's height / 1.3), half of that before the text.
    auto r = area.reduced (1);
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    const auto maxFontHeight = (float) r.getHeight() / 1.3f;
    PopupImageItemLayout layout;
    layout.maxFontHeight = maxFontHeight;
    layout.tick = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    // Only an image taller than the row shrinks, keeping its proportions: a 48×48 image in a
    // 24-pixel row is drawn 24 wide.
    const auto imageScale = imageBounds.getHeight() > (float) r.getHeight()
                                ? (float) r.getHeight() / imageBounds.getHeight() : 1.0f;
    layout.image = r.removeFromLeft (juce::roundToInt (imageBounds.getWidth() * imageScale)).toFloat();
    r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    // The cast truncates the arrow width, so a fractional width gives up at most one pixel less
    // than asked.
    r.removeFromRight ((int) arrowWidth);
    r.removeFromRight (3);
    layout.text = r;
    return layout;
}

juce::Font LookAndFeel::getAlertWindowTitleFont()     { return makeFont (18.0f, true); }
juce::Font LookAndFeel::getAlertWindowMessageFont()   { return makeFont (16.0f); }
juce::Font LookAndFeel::getAlertWindowFont()          { return makeFont (14.0f); }
int LookAndFeel::getAlertWindowButtonHeight()         { return 30; }

void LookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                            juce::Image& cachedShadow)
{
    // The shadow is rendered into the box-sized cache only while the cache is empty; later paints
    // reuse the image.
    if (cachedShadow.isNull())
    {
        cachedShadow = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadow (cachedShadow);
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 2 }).drawForPath (shadow, path);
    }

    // An opaque colour is set so the cached shadow is drawn at its own alpha, not at whatever
    // opacity the previous colour left behind.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedShadow, 0, 0);

    // The colour the framework's translucent ground showed over the window's, made opaque.
    const auto& scheme = getCurrentColourScheme();
    const auto widget = scheme.getUIColour (ColourScheme::UIColour::widgetBackground);
    g.setColour (juce::Colour (colours::backgroundDark).overlaidWith (widget.withAlpha (0.8f)));
    g.fillPath (path);
    g.setColour (scheme.getUIColour (ColourScheme::UIColour::outline).withAlpha (0.8f));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool highlighted, bool down)
{
    // Any non-empty "joined" value selects segment drawing; the background colour the framework
    // passes in is ignored on both paths.
    const auto joined = joinedOf (button);

    if (joined.isNotEmpty())
    {
        drawJoinedSegment (g, button, joined, highlighted, down);
        return;
    }

    const auto w = juce::jmax (0.0f, (float) button.getWidth() - 1.0f);
    const auto h = juce::jmax (0.0f, (float) button.getHeight() - 1.0f);

    g.setColour (getButtonBodyColour (button, highlighted, down));
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, 3.0f);

    // A soft button that is on gets a one-pixel inner outline, dimmer when the button is disabled.
    if (roleOf (button) == "soft" && button.getToggleState())
    {
        g.setColour (juce::Colour (button.isEnabled() ? 0x47ffffffu : 0x1affffffu));
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f, 1.0f);
    }
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (getButtonTextColour (button));
    // Three pixels of padding on each side; a caption that is too long is squeezed horizontally
    // down to 80% on a single line before the framework shortens it.
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int> (3, 0, juce::jmax (0, button.getWidth() - 6), juce::jmax (0, button.getHeight())),
                      juce::Justification::centred, 1, 0.8f);
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;

    // Hover counts the pointer over any child component too; the pressed state is not drawn.
    g.setColour (juce::Colour (box.isMouseOver (true) ? colours::controlHover : colours::control));
    g.fillRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f);

    juce::Path arrow;
    // A downward triangle eight pixels wide, centred twelve pixels from the right edge.
    arrow.addTriangle (w - 16.0f, h / 2.0f - 2.0f, w - 8.0f, h / 2.0f - 2.0f, w - 12.0f, h / 2.0f + 3.0f);
    g.setColour (juce::Colour (colours::textDim));
    g.fillPath (arrow);
}

// The padding of 22 across and 18 down matches drawTooltip's insets of 11 and 9 on each side.
juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, scale);
    const auto w = (int) std::ceil (layout.getWidth() + 22.0f * scale);
    const auto h = (int) std::ceil (layout.getHeight() + 18.0f * scale);

    // The tip opens toward the centre of the parent area: with the area spanning 0..1000 and the
    // pointer at x 800, the tip goes left, to x = 800 − w − 12. It is then constrained to stay
    // inside the area.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 12;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float) width;
    const auto h = (float) height;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 4.0f, 1.0f);

    layoutTooltipText (text, scale).draw (g, { 11.0f * scale, 9.0f * scale, w - 22.0f * scale, h - 18.0f * scale });
}

} // namespace vl
