/*
 * Loads the embedded typefaces into one shared FontHolder that a process-wide cache remembers only
 * weakly under a spin lock. makeFont and makeNumberFont fetch the holder on every call and build a
 * font of the requested height. Once the last owner releases the holder, the next call parses the
 * font data again.
 */
#include "Fonts.h"

#include "FontData.h"

namespace vl
{

namespace
{
    struct FontCache
    {
        juce::SpinLock lock;
        std::weak_ptr<FontHolder> holder;
    };

    FontCache& fontCache()
    {
        // A function-local static, so the language initialises it exactly once, even on concurrent
        // first calls.
        static FontCache cache;
        return cache;
    }

    juce::Typeface::Ptr load (const unsigned char* data, std::size_t size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, size);
    }

    juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height)
    {
        return juce::Font (typeface).withHeight (height);
    }
}

FontHolder::FontHolder()
    : regular (load (fontdata::interRegular, fontdata::interRegularSize)),
      bold (load (fontdata::interSemiBold, fontdata::interSemiBoldSize)),
      regularNumbers (load (fontdata::interRegularTabular, fontdata::interRegularTabularSize)),
      boldNumbers (load (fontdata::interSemiBoldTabular, fontdata::interSemiBoldTabularSize))
{
}

std::shared_ptr<FontHolder> getFontHolder()
{
    auto& cache = fontCache();
    const juce::SpinLock::ScopedLockType lock (cache.lock);

    // lock yields null once every shared owner is gone, which sends control on to create a new
    // holder.
    if (auto holder = cache.holder.lock())
        return holder;

    // Created under the lock, so that concurrent first calls parse the fonts once.
    auto holder = std::make_shared<FontHolder>();
    cache.holder = holder;
    return holder;
}

juce::Font makeFont (float height, bool bold)
{
    const auto holder = getFontHolder();
    // bold selects the semibold face; otherwise the regular one.
    return fontOf (bold ? holder->bold : holder->regular, height);
}

juce::Font makeNumberFont (float height, bool bold)
{
    const auto holder = getFontHolder();
    // These are the tabular-figure faces, so digits keep one width as values change.
    return fontOf (bold ? holder->boldNumbers : holder->regularNumbers, height);
}

} // namespace vl
