/*
 * Encodes the image into a temporary file beside the target, then puts it in the target's place. A
 * failed open, encode or replace each give the same message.
 */
#include "PngFile.h"

namespace tn::offline
{

juce::String writePng (const juce::Image& image, const juce::File& file)
{
    juce::TemporaryFile temporary (file);

    {
        // The block closes the stream before the temporary file replaces the target.
        juce::FileOutputStream stream (temporary.getFile());
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            return "can't write " + file.getFullPathName();
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return "can't write " + file.getFullPathName();

    return {};
}

} // namespace tn::offline
