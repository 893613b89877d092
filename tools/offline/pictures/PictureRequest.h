#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace tn::offline
{

/** What --render-view asked for: which view (or "all"), where its picture goes, and how the
    view is set up before the run. Values left at their defaults leave the view's own. */
struct PictureRequest
{
    juce::String view;                             // a name of the view catalogue, or "all"
    juce::File out;                                // the PNG, or with "all" the folder for one PNG per view
    juce::Point<int> size;                         // 0 x 0: the view's default size
    float scale = 0.0f;                            // the window scale; 0: 1
    int skin = -1;                                 // 0..5; -1: the user's
    int textSize = 0;                              // 1..6; 0: the user's
    std::optional<juce::Point<float>> hover;       // the mouse rests there (view coordinates)
    std::optional<std::array<float, 4>> zoom;      // low Hz, high Hz, top dB, bottom dB
    std::optional<std::array<double, 2>> timeView; // seconds of the reference a time view shows
    bool loading = false;                          // painted while the reference loads again

    bool isSet() const { return view.isNotEmpty(); }
};

} // namespace tn::offline
