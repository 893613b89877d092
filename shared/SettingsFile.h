#pragma once

#include <juce_core/juce_core.h>

namespace vl
{

/** One per-user settings file, in the framework's XML property format (a "PROPERTIES" root with a
    "VALUE" element per key holding its "name" and its "val", or a value that is XML as a child
    element). It stands in for the framework's property file, which parses its file unguarded the
    moment it is made: this one reads only a regular file of at most maxBytes, through the XML
    guard (GuardedXml.h). A file that cannot be read that way, or is no property file, reads as
    empty and is left as it is until a setting changes; then a regular file is replaced by the
    settings kept since, and anything else at the path (a pipe, a device, a folder) is never
    written (isValidFile is false and saving fails). A missing or empty file is written on the
    first save. Any thread may use its own object; the keys are guarded by the set's lock. */
class SettingsFile : public juce::PropertySet
{
public:
    static constexpr juce::int64 maxBytes = 1 << 20;

    explicit SettingsFile (const juce::File& file);

    /** Saves what changed, as the framework's property file does. */
    ~SettingsFile() override;

    const juce::File& getFile() const noexcept    { return file; }
    bool isValidFile() const noexcept             { return writable; }

    /** Writes the file when a key changed since it was read or last written; true when nothing
        needed writing or the file was written. */
    bool saveIfNeeded();

protected:
    void propertyChanged() override;

private:
    void load();

    const juce::File file;
    bool writable = false;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};

} // namespace vl
