#include "RefStripHeader.h"

#include "RefStripText.h"

#include <algorithm>

namespace tn
{

namespace
{
    const juce::String nameEllipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    const char* const analysingText = "Analysing...";

    /** The name cut to its first few characters, with an ellipsis; whole when it is no longer. */
    juce::String shortestName (const juce::String& name)
    {
        if (name.length() <= minimumNameCharacters)
            return name;

        return name.substring (0, minimumNameCharacters).trimEnd() + nameEllipsis;
    }

    /** What one row holds: the file's name and length, the section's caption and label, or both. */
    struct HeaderRowContent
    {
        bool file = false;
        bool lengthShown = true;
        bool section = false;
        int captionForm = 0;
        bool status = false;    // "Analysing..." after the file, when the header's caption lost it
    };

    struct ArrangedRow
    {
        bool fits = false;
        PlacedHeaderText name, length, caption, label;
        float end = 0.0f;   // the right edge of the last text placed
    };

    class HeaderPlanner
    {
    public:
        HeaderPlanner (const RefStripHeaderTexts& t, float g, const TextFitRules& r, const MeasureHeaderText& m)
            : texts (t), gap (g), rules (r), measure (m), captions (getSectionCaptionForms (t.loading))
        {
            nameWidth = measure (texts.name);
            lengthWidth = measure (texts.length);
            labelWidth = measure (texts.label);
        }

        int captionForms() const   { return captions.size(); }

        /** Whether a caption form has lost the note that the loader works. */
        bool losesStatus (int form) const   { return texts.loading && ! captions[form].startsWith (analysingText); }

        /** The content laid into a row: the file at its left, the section at its right end
            (sectionAtEnd) or after the file. Does not fit when the name would be shorter than
            readable or anything passes the row's end. */
        ArrangedRow arrange (const HeaderRowContent& content, juce::Rectangle<float> row, bool sectionAtEnd) const
        {
            ArrangedRow a;
            const auto caption = content.section ? captions[content.captionForm] : juce::String();
            const auto captionWidth = caption.isEmpty() ? 0.0f : measure (caption);
            const auto sectionWidth = content.section ? captionWidth + labelWidth : 0.0f;
            const auto withLength = content.file && content.lengthShown && texts.length.isNotEmpty();
            auto x = row.getX();

            if (content.file)
            {
                const auto fixed = (withLength ? gap + lengthWidth : 0.0f) + (content.status ? gap + measure (analysingText) : 0.0f)
                                 + (content.section ? gap + sectionWidth : 0.0f);
                const auto room = std::min ({ nameWidth + 2.0f, row.getWidth() / 2.0f, row.getWidth() - fixed });

                if (! placeName (room, row, a.name))
                    return a;

                x = a.name.box.getRight();

                if (withLength)
                {
                    a.length = whole (texts.length, lengthWidth, row.withX (x + gap));
                    x = a.length.box.getRight();
                }

                if (content.status)
                {
                    a.caption = whole (analysingText, measure (analysingText), row.withX (x + gap));
                    x = a.caption.box.getRight();
                }
            }

            if (content.section)
            {
                const auto start = sectionAtEnd ? row.getRight() - sectionWidth : (content.file ? x + gap : x);

                if (start < (content.file ? x + gap : row.getX()) - 0.01f)
                    return a;

                if (caption.isNotEmpty())
                    a.caption = whole (caption, captionWidth, row.withX (start));

                a.label = whole (texts.label, labelWidth, row.withX (start + captionWidth));
                x = a.label.box.getRight();
            }

            a.fits = x <= row.getRight() + 0.01f;
            a.end = x;
            return a;
        }

        /** Everything in one row, the last way out: the shortest caption, no length, the name at
            its shortest, drawn together narrower and smaller; what still does not fit is left out,
            the label first. */
        ArrangedRow squeeze (juce::Rectangle<float> row) const
        {
            ArrangedRow a;
            const auto shortName = shortestName (texts.name);
            const auto shortNameWidth = measure (shortName);

            for (const auto withLabel : { true, false })
            {
                const auto total = shortNameWidth + (withLabel ? gap + labelWidth : 0.0f);
                const auto fit = fitText ({ total, total }, row.getWidth(), rules);

                if (! fit.fits && withLabel)
                    continue;

                const auto k = rules.height > 0.0f ? fit.horizontalScale * fit.height / rules.height : 1.0f;
                a.name = { shortName, row.withWidth (shortNameWidth * k), scaled (fit, shortNameWidth * k) };

                if (withLabel)
                    a.label = { texts.label, row.withX (row.getX() + (shortNameWidth + gap) * k).withWidth (labelWidth * k),
                                scaled (fit, labelWidth * k) };

                a.fits = fit.fits;
                a.end = (withLabel ? a.label.box : a.name.box).getRight();
                return a;
            }

            return a;
        }

    private:
        PlacedHeaderText whole (const juce::String& text, float width, juce::Rectangle<float> at) const
        {
            TextFit fit;
            fit.height = rules.height;
            fit.width = width;
            return { text, at.withWidth (width), fit };
        }

        static TextFit scaled (TextFit fit, float width)
        {
            fit.width = width;
            return fit;
        }

        /** The name in a room: whole, narrowed down to 0.8, or shortened with an ellipsis. */
        bool placeName (float room, juce::Rectangle<float> row, PlacedHeaderText& placed) const
        {
            if (room <= 0.0f)
                return false;

            TextFit fit;
            fit.height = rules.height;

            if (nameWidth <= room || nameWidth * rules.minHorizontalScale <= room)
            {
                fit.horizontalScale = std::min (1.0f, room / std::max (nameWidth, 1.0e-3f));
                fit.width = std::min (nameWidth, room);
                placed = { texts.name, row.withWidth (fit.width), fit };
                return true;
            }

            const auto shortened = shortenName (texts.name, room, measure);

            if (shortened.isEmpty())
                return false;

            fit.width = measure (shortened);
            placed = { shortened, row.withWidth (fit.width), fit };
            return true;
        }

        const RefStripHeaderTexts& texts;
        float gap;
        TextFitRules rules;
        const MeasureHeaderText& measure;
        juce::StringArray captions;
        float nameWidth = 0.0f, lengthWidth = 0.0f, labelWidth = 0.0f;
    };

    void takePlaced (RefStripHeaderPlan& plan, const ArrangedRow& a)
    {
        for (auto [to, from] : { std::pair { &plan.name, &a.name }, std::pair { &plan.length, &a.length },
                             std::pair { &plan.caption, &a.caption }, std::pair { &plan.label, &a.label } })
            if (from->isShown())
                *to = *from;
    }

    /** The help after what the line under the waveform holds, when enough of it is left to read. */
    juce::Rectangle<float> helpBoxAfter (juce::Rectangle<float> hint, float end, float gap)
    {
        const auto help = end > hint.getX() ? hint.withLeft (std::min (hint.getRight(), end + 2.0f * gap)) : hint;
        return help.getWidth() >= 4.0f * hint.getHeight() ? help : juce::Rectangle<float>();
    }
}

juce::StringArray getSectionCaptionForms (bool loading)
{
    if (loading)
        return { formatSectionCaption (true), analysingText, "" };

    return { formatSectionCaption (false), "" };
}

juce::String shortenName (const juce::String& name, float width, const MeasureHeaderText& measure)
{
    if (measure (name) <= width)
        return name;

    // The longest start that fits, found by halving: a start is never narrower than a shorter one.
    const auto shortened = [&name] (int n) { return name.substring (0, n).trimEnd() + nameEllipsis; };
    auto fits = minimumNameCharacters - 1, tooWide = name.length();

    while (tooWide - fits > 1)
    {
        const auto n = (fits + tooWide) / 2;
        (measure (shortened (n)) <= width ? fits : tooWide) = n;
    }

    return fits >= minimumNameCharacters ? shortened (fits) : juce::String();
}

RefStripHeaderPlan planRefStripHeader (const RefStripHeaderTexts& texts, juce::Rectangle<float> header,
                                       juce::Rectangle<float> hint, float gap, const TextFitRules& rules,
                                       const MeasureHeaderText& measure)
{
    const HeaderPlanner planner (texts, gap, rules, measure);
    RefStripHeaderPlan plan;
    header.setWidth (std::max (0.0f, header.getWidth()));

    // Everything in the header: the name shortens first, then the caption, as long as it still
    // says that the loader works.
    for (int form = 0; form < planner.captionForms() && ! planner.losesStatus (form); ++form)
    {
        const auto a = planner.arrange ({ true, true, true, form }, header, true);

        if (a.fits)
        {
            takePlaced (plan, a);
            plan.help = hint;
            return plan;
        }
    }

    // The file's texts under the waveform, the section in the header; while the loader works
    // and the header has no room for saying so, the line under the waveform says it.
    for (int form = 0; form < planner.captionForms(); ++form)
    {
        const auto section = planner.arrange ({ false, true, true, form }, header, true);
        const auto file = planner.arrange ({ true, true, false, 0, planner.losesStatus (form) }, hint, false);

        if (section.fits && file.fits)
        {
            takePlaced (plan, section);
            takePlaced (plan, file);
            plan.help = helpBoxAfter (hint, file.end, gap);
            return plan;
        }
    }

    // All of it under the waveform: the name shortens, "Section" goes, then the length, and the
    // note that the loader works last.
    const auto underWaveform = [&] (int form, bool lengthShown)
    {
        const auto a = planner.arrange ({ true, lengthShown, true, form }, hint, false);

        if (a.fits)
        {
            takePlaced (plan, a);
            plan.help = helpBoxAfter (hint, a.end, gap);
        }

        return a.fits;
    };

    for (int form = 0; form < planner.captionForms() && ! planner.losesStatus (form); ++form)
        if (underWaveform (form, true))
            return plan;

    for (int form = 0; form < planner.captionForms(); ++form)
        if (underWaveform (form, false))
            return plan;

    const auto a = planner.squeeze (hint);
    takePlaced (plan, a);
    plan.help = helpBoxAfter (hint, a.end, gap);
    return plan;
}

} // namespace tn
