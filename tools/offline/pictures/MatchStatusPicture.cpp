// --render-view matchstatus: the loudness-match status on the top bar's ground, fed every frame as
// the window feeds it (on with "match", the match gain and the clip peak taken each frame).

#include "ViewCatalogue.h"

#include "editor/panels/MatchReadout.h"
#include "editor/panels/MatchStatus.h"
#include "shared/Fonts.h"
#include "shared/Palette.h"

namespace tn::offline
{

namespace
{

class MatchStatusPicture : public DrivenView
{
public:
    MatchStatusPicture (TonmirraProcessor& p, const PictureRequest& request)
        : processor (p)
    {
        status.scale = (request.scale > 0.0f ? request.scale : 1.0f) * vl::getTextScale();
        ground.addAndMakeVisible (status);
    }

    juce::Component& getComponent() override   { return ground; }

    void frame (const AnalysisSnapshot*, double dt) override
    {
        const auto on = processor.parameters.getRawParameterValue ("match")->load() > 0.5f;
        status.setActive (on);

        // Taken every frame, on or off, so that switching on never shows an old clip.
        const auto clipPeak = processor.takeClipPeak();

        if (on)
            status.update (processor.engine.matchGainDb.load(), clipPeak, dt);
    }

    void pose (const PictureRequest& request) override
    {
        // The status at the width the layout gives it, in a margin of the top bar; a --size too
        // narrow for the full readout gets the compact one, as a narrow top bar does.
        const auto s = status.scale;
        const auto margin = juce::roundToInt (8.0f * s);
        const auto height = juce::roundToInt (24.0f * s);

        if (request.size.x > 0)
            status.setCompact (status.isActive()
                               && request.size.x < getMatchStatusWidth (true, false, s) + 2 * margin);
        else
            ground.setSize (status.getPreferredWidth() + 2 * margin, height + 2 * margin);

        status.setBounds (margin, (ground.getHeight() - height) / 2, status.getPreferredWidth(), height);

        if (request.hover && status.getBounds().toFloat().contains (*request.hover))
        {
            const auto at = status.getLocalPoint (&ground, *request.hover);
            const auto now = juce::Time::getCurrentTime();
            status.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                                 juce::MouseInputSource::defaultPressure,
                                                 juce::MouseInputSource::defaultOrientation,
                                                 juce::MouseInputSource::defaultRotation,
                                                 juce::MouseInputSource::defaultTiltX,
                                                 juce::MouseInputSource::defaultTiltY,
                                                 &status, &status, now, at, now, 0, false));
        }
    }

private:
    struct Ground : juce::Component
    {
        void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (vl::colours::background)); }
    };

    TonmirraProcessor& processor;
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();   // as a window holds them
    Ground ground;
    MatchStatus status;
};

const ViewRegistration matchStatusRegistration ({ "matchstatus", { 180, 40 },
    [] (TonmirraProcessor& processor, const PictureRequest& request) -> std::unique_ptr<DrivenView>
    {
        return std::make_unique<MatchStatusPicture> (processor, request);
    } });

} // namespace

} // namespace tn::offline
