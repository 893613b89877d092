/*
 * Runs the mix once and takes pictures of the chosen views. choosePictures turns the request into
 * entries and files; renderPictures then hands renderOffline three hooks. The begin hook builds
 * and sizes each view on the processor. The frame hook passes each display frame on to every view.
 * The end hook poses each view, paints it twice, writes its PNG and prints one JSON line. A failed
 * write is kept in problem and returned only when the run itself succeeded.
 */
#include "PictureChannel.h"

#include "PngFile.h"
#include "ViewCatalogue.h"
#include "../OfflineRender.h"

#include "shared/Palette.h"
#include "shared/Settings.h"

namespace tn::offline
{

namespace
{
    // One picture to take. The view is null until the begin hook builds it from the entry.
    struct Picture
    {
        const ViewEntry* entry = nullptr;
        juce::File file;
        std::unique_ptr<DrivenView> view;
    };

    juce::Image paint (juce::Component& component)
    {
        // The size is at least 1 x 1, so an image is made even for an empty component.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                           true, juce::SoftwareImageType());
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
        return image;
    }

    bool hasDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    juce::String choosePictures (const PictureRequest& request, std::vector<Picture>& pictures)
    {
        // With "all", out names a folder, made here if missing, and each view goes to its name
        // plus ".png" in it.
        if (request.view == "all")
        {
            if (! request.out.isDirectory() && ! request.out.createDirectory())
                return "can't create the folder " + request.out.getFullPathName();

            for (const auto& entry : ViewCatalogue::entries())
                if (! entry.needsDisplay || hasDisplay())
                    pictures.push_back ({ &entry, request.out.getChildFile (entry.name + ".png"), nullptr });

            return {};
        }

        const auto* entry = ViewCatalogue::find (request.view);

        if (entry == nullptr)
        {
            juce::StringArray names;

            for (const auto& e : ViewCatalogue::entries())
                names.add (e.name);

            return "unknown view \"" + request.view + "\" (views: " + names.joinIntoString (", ") + ", all)";
        }

        if (entry->needsDisplay && ! hasDisplay())
            return "the view \"" + request.view + "\" opens windows of its own and needs a display";

        pictures.push_back ({ entry, request.out, nullptr });
        return {};
    }
}

juce::String renderPictures (const OfflineOptions& options, std::ostream& out)
{
    const auto& request = options.picture;
    std::vector<Picture> pictures;

    // Bad names and folders are reported before any setting is stored or the mix is played.
    if (auto problem = choosePictures (request, pictures); problem.isNotEmpty())
        return problem;

    // The in-process cached settings only: the user's settings file is never written.
    if (request.skin >= 0)
        vl::skinSetting().store (request.skin);

    if (request.textSize > 0)
        vl::textSizeSetting().store (request.textSize);

    // A default size is scaled and rounded: for example, 480 x 230 at scale 1.5 gives 720 x 345. A
    // size given in the request is used as it stands for every picture, "all" included.
    const auto scale = request.scale > 0.0f ? request.scale : 1.0f;
    int serial = 0;
    juce::String problem;

    RunHooks hooks;

    hooks.begin = [&] (TonmirraProcessor& processor)
    {
        for (auto& picture : pictures)
        {
            picture.view = picture.entry->make (processor, request);
            const auto size = request.size.x > 0 ? request.size
                                                 : (picture.entry->defaultSize.toFloat() * scale).roundToInt();
            picture.view->getComponent().setBounds (0, 0, size.x, size.y);
        }
    };

    hooks.frame = [&] (const AnalysisSnapshot* fresh, double dt)
    {
        // Only a fresh snapshot moves serial, so the JSON reports the newest analysis any view was
        // given.
        if (fresh != nullptr)
            serial = fresh->serial;

        for (auto& picture : pictures)
            picture.view->frame (fresh, dt);
    };

    hooks.end = [&] (TonmirraProcessor&)
    {
        for (auto& picture : pictures)
        {
            picture.view->pose (request);
            auto& component = picture.view->getComponent();

            // The first paint builds whatever a view caches; the second is what a frame costs.
            const auto t0 = juce::Time::getMillisecondCounterHiRes();
            paint (component);
            const auto t1 = juce::Time::getMillisecondCounterHiRes();
            const auto image = paint (component);
            const auto t2 = juce::Time::getMillisecondCounterHiRes();

            // The first failed write stops the loop: later views get no picture and no JSON line.
            if (problem = writePng (image, picture.file); problem.isNotEmpty())
                break;

            auto* line = new juce::DynamicObject();
            line->setProperty ("view", picture.entry->name);
            line->setProperty ("file", picture.file.getFullPathName());
            line->setProperty ("size", juce::Array<juce::var> { component.getWidth(), component.getHeight() });
            line->setProperty ("scale", scale);
            line->setProperty ("skin", vl::getSkinIndex());
            line->setProperty ("textSize", vl::getTextSize());
            line->setProperty ("serial", serial);
            line->setProperty ("firstPaintMs", t1 - t0);
            line->setProperty ("paintMs", t2 - t1);
            // Each picture's JSON is printed on a single line.
            out << juce::JSON::toString (juce::var (line), true) << std::endl;
        }

        // The views go while the processor they read still exists.
        for (auto& picture : pictures)
            picture.view.reset();
    };

    AnalysisSnapshot last;
    ReferenceOutcome reference;

    // A failed run is reported in place of any picture problem.
    if (auto runProblem = renderOffline (options, last, reference, hooks); runProblem.isNotEmpty())
        return runProblem;

    return problem;
}

} // namespace tn::offline
