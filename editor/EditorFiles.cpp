#include "TonmirraEditor.h"

#include "../shared/Palette.h"
#include "display/WindowOnScreen.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
#endif

namespace tn
{

namespace
{
    /** An existing plain file: not a folder, nor a pipe or device that reading could block on. */
    bool isPlainFile (const juce::File& file)
    {
       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #else
        return file.existsAsFile();
       #endif
    }
}

bool TonmirraEditor::hasDroppableExtension (const juce::String& path, juce::AudioFormatManager& formats)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    const auto extension = juce::File (path).getFileExtension();
    return extension.isNotEmpty() && formats.findFormatForFileExtension (extension) != nullptr;
}

juce::File TonmirraEditor::findDroppableFile (const juce::StringArray& paths, juce::AudioFormatManager& formats)
{
    for (const auto& path : paths)
    {
        if (! hasDroppableExtension (path, formats))
            continue;

        const juce::File file (path);

        if (isPlainFile (file))
            return file;
    }

    return {};
}

void TonmirraEditor::chooseReferenceFile()
{
    const juce::String title ("Choose a reference song");
    const auto patterns = processor.formatManager.getWildcardForAllFormats();

    // The chooser opens over the window, often right under the pointer, where the tooltip window
    // (which follows the pointer over this window only) would keep a tip it shows.
    tipsWindow.hideTip();

    // Replacing a chooser that is still open closes it.
    closeChooser();
    chooserWindow = std::make_unique<ChooserWindow>();
    chooserWindow->openOver (*this, uiScale * vl::getTextScale());
    auto& place = chooserWindow->getDialogPlace();
    fileChooser = makeFileChooser != nullptr ? makeFileChooser (title, patterns, place)
                                             : std::make_unique<juce::FileChooser> (title, juce::File(), patterns, true, false, &place);

    if (fileChooser == nullptr)
        return;

    juce::Component::SafePointer<TonmirraEditor> self (this);

    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [self] (const juce::FileChooser& chooser)
    {
        if (self == nullptr)
            return;

        self->chooserWatch.disarm();
        const auto result = chooser.getResult();

        if (result.getFullPathName().isNotEmpty() && isPlainFile (result))
            self->processor.loadReference (result, 0.0, 0.0);
    });

    // A host that hides the window instead of closing it would leave the chooser over whatever
    // lies beneath.
    chooserWatch.arm();
}

void TonmirraEditor::closeChooser()
{
    chooserWatch.disarm();
    fileChooser.reset();
    chooserWindow.reset();
}

bool TonmirraEditor::isWindowShown() const
{
    return getPeer() != nullptr && WindowOnScreen::isVisibleInWindow (*this) && vblank.isListening();
}

bool TonmirraEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Asked on every move of a drag: decided by the names alone, without touching the disk.
    if (sendingInLayout)
        return false;

    for (const auto& path : files)
        if (hasDroppableExtension (path, processor.formatManager))
            return true;

    return false;
}

void TonmirraEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    const auto file = findDroppableFile (files, processor.formatManager);

    if (file == juce::File())
        return;

    dropOverlay.scale = uiScale * vl::getTextScale();
    dropOverlay.fileName = file.getFileName();
    dropOverlay.repaint();

    const auto d = juce::roundToInt (8.0f * uiScale);
    const auto c = getTopBarHeight();
    dropOverlay.setBounds (d, c + d, juce::jmax (0, getWidth() - 2 * d), juce::jmax (0, getHeight() - c - 2 * d));
    dropOverlay.setVisible (true);
    dropOverlay.toFront (false);
}

void TonmirraEditor::fileDragExit (const juce::StringArray&)
{
    dropOverlay.setVisible (false);
}

void TonmirraEditor::filesDropped (const juce::StringArray& files, int, int)
{
    dropOverlay.setVisible (false);

    if (sendingInLayout)
        return;

    const auto file = findDroppableFile (files, processor.formatManager);

    if (file != juce::File())
        processor.loadReference (file, 0.0, 0.0);
}

} // namespace tn
