#pragma once

// What text a view draws and where: a graphics context that paints nothing and records every
// glyph (its character, the box its outline takes where it is drawn, its font and colour),
// grouped into the runs the view drew. It sees glyphs wherever they land, also outside the view,
// so a test can tell that a text lies inside its row and its panel, whole. Pictures the view
// paints into images of its own are not seen: turn such caches off first.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <map>
#include <vector>

namespace tn::test
{

/** One run of glyphs drawn together: same font, colour and baseline, no wider gap between them
    than half the font's height. Spaces are not drawn, so they are not in the text. */
struct DrawnText
{
    juce::String text;
    juce::Rectangle<float> bounds;      // the union of the glyphs' outlines
    juce::Colour colour;
    float height = 0.0f;                // the font's height as drawn (times the transform's scale)
    float horizontalScale = 1.0f;
};

class GlyphRecorder : public juce::LowLevelGraphicsContext
{
public:
    GlyphRecorder()   { states.push_back ({}); }

    /** The runs drawn so far, in the order they were drawn. */
    const std::vector<DrawnText>& getTexts() const   { return texts; }

    bool isVectorDevice() const override                      { return false; }
    void setOrigin (juce::Point<int> o) override              { state().transform = juce::AffineTransform::translation (o).followedBy (state().transform); }
    void addTransform (const juce::AffineTransform& t) override { state().transform = t.followedBy (state().transform); }
    float getPhysicalPixelScaleFactor() override              { return 1.0f; }
    bool clipToRectangle (const juce::Rectangle<int>&) override { return true; }
    bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override       { return { -100000, -100000, 200000, 200000 }; }
    bool isClipEmpty() const override                         { return false; }
    void saveState() override                                 { states.push_back (states.back()); }
    void restoreState() override                              { if (states.size() > 1) states.pop_back(); }
    void beginTransparencyLayer (float) override              { saveState(); }
    void endTransparencyLayer() override                      { restoreState(); }
    void setOpacity (float) override {}
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
    void fillRect (const juce::Rectangle<int>&, bool) override {}
    void fillRect (const juce::Rectangle<float>&) override {}
    void fillRectList (const juce::RectangleList<float>&) override {}
    void fillPath (const juce::Path&, const juce::AffineTransform&) override {}
    void drawImage (const juce::Image&, const juce::AffineTransform&) override {}
    void drawLine (const juce::Line<float>&) override {}

    void setFill (const juce::FillType& fill) override
    {
        if (fill.isColour())
            state().colour = fill.colour;
    }

    void setFont (const juce::Font& f) override               { state().font = f; }
    const juce::Font& getFont() override                      { return state().font; }

    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        const auto& s = state();
        auto typeface = s.font.getTypefacePtr();
        juce::Path outline;
        typeface->getOutlineForGlyph (glyph, outline);

        const auto place = juce::AffineTransform::scale (s.font.getHeight() * s.font.getHorizontalScale(), s.font.getHeight())
                               .followedBy (t).followedBy (s.transform);
        const auto box = outline.getBoundsTransformed (place);
        const auto baseline = juce::Point<float>().transformedBy (t.followedBy (s.transform)).y;
        const auto character = characterOf (*typeface, glyph);

        // The height as it shows: the font's, times the scale of the transform it is drawn with.
        const auto height = s.font.getHeight() * std::sqrt (std::abs (s.transform.getDeterminant()));
        auto* last = texts.empty() ? nullptr : &texts.back();
        const auto continues = last != nullptr && lastTypeface == typeface.get() && last->colour == s.colour
                            && last->height == height && last->horizontalScale == s.font.getHorizontalScale()
                            && std::abs (lastBaseline - baseline) < 0.01f
                            && box.getX() - last->bounds.getRight() < 0.5f * height;

        if (! continues)
        {
            texts.push_back ({ {}, box, s.colour, height, s.font.getHorizontalScale() });
            last = &texts.back();
        }

        last->text += juce::String::charToString (character);
        last->bounds = last->bounds.isEmpty() ? box : last->bounds.getUnion (box);
        lastTypeface = typeface.get();
        lastBaseline = baseline;
    }

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Font font;
        juce::Colour colour;
    };

    State& state()   { return states.back(); }

    /** The character a glyph of the typeface draws, found once per typeface among the printable
        ASCII characters and the few others the views draw; '?' for any other. */
    static juce::juce_wchar characterOf (juce::Typeface& typeface, int glyph)
    {
        static std::map<juce::Typeface*, std::map<int, juce::juce_wchar>> maps;
        auto& map = maps[&typeface];

        if (map.empty())
        {
            juce::String characters;

            for (juce::juce_wchar c = 33; c < 127; ++c)
                characters += juce::String::charToString (c);

            characters += juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92\xc2\xb7\xe2\x80\xa6\xe2\x80\x93\xc3\x97\xe2\x80\xa2"));

            for (auto c : characters)
            {
                juce::Array<int> glyphs;
                juce::Array<float> offsets;
                typeface.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);

                if (! glyphs.isEmpty())
                    map.emplace (glyphs.getFirst(), c);
            }
        }

        const auto found = map.find (glyph);
        return found != map.end() ? found->second : (juce::juce_wchar) '?';
    }

    std::vector<State> states;
    std::vector<DrawnText> texts;
    juce::Typeface* lastTypeface = nullptr;
    float lastBaseline = 0.0f;
};

/** The first run whose text is the given one (spaces left out); null when none is. */
inline const DrawnText* findText (const std::vector<DrawnText>& texts, const juce::String& text)
{
    const auto wanted = text.removeCharacters (" ");

    for (const auto& t : texts)
        if (t.text == wanted)
            return &t;

    return nullptr;
}

/** The runs that lie (by their vertical middle) within a band of y. */
inline std::vector<DrawnText> textsBetween (const std::vector<DrawnText>& texts, float top, float bottom)
{
    std::vector<DrawnText> found;

    for (const auto& t : texts)
        if (t.bounds.getCentreY() >= top && t.bounds.getCentreY() < bottom)
            found.push_back (t);

    return found;
}

/** The texts a component and its children draw in one full paint. */
inline std::vector<DrawnText> recordTexts (juce::Component& component)
{
    GlyphRecorder recorder;
    {
        juce::Graphics g (recorder);
        component.paintEntireComponent (g, false);
    }
    return recorder.getTexts();
}

} // namespace tn::test
