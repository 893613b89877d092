#include "SettingsFile.h"

#include "GuardedXml.h"
#include "RegularFile.h"

#include <map>
#include <sys/stat.h>

namespace vl
{

namespace
{
    constexpr const char* fileTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

    bool isRegularFile (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }
}

SettingsFile::SettingsFile (const juce::File& f) : juce::PropertySet (false), file (f)
{
    load();
}

SettingsFile::~SettingsFile()
{
    saveIfNeeded();
}

void SettingsFile::load()
{
    // Whatever cannot be read reads as empty. A regular file is replaced once a setting changes,
    // so the change is kept; anything else at the path (a pipe, a device, a folder) never is.
    writable = ! file.exists() || isRegularFile (file);

    const auto data = readRegularFile (file, maxBytes);

    if (! data.has_value() || data->getSize() == 0)
        return;

    const auto xml = parseGuardedXml (juce::String::createStringFromData (data->getData(), (int) data->getSize()));

    if (xml == nullptr || ! xml->hasTagName (fileTag))
        return;

    // Gathered in a map first: setting the keys one by one looks each up in the whole set.
    std::map<juce::String, juce::String> values;

    for (const auto* e : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);

        if (name.isEmpty())
            continue;

        const auto* inner = e->getFirstChildElement();
        values[name] = inner != nullptr ? inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                        : e->getStringAttribute (valueAttribute);
    }

    getAllProperties().addMap (values);
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());

    if (! needsWriting)
        return true;

    if (! writable || file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement doc (fileTag);
    const auto& keys = getAllProperties().getAllKeys();
    const auto& values = getAllProperties().getAllValues();

    for (int i = 0; i < keys.size(); ++i)
    {
        auto* e = doc.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, keys[i]);

        // A value that is XML is kept as such, as the framework's property file keeps it.
        if (auto inner = parseGuardedXml (values[i]))
            e->addChildElement (inner.release());
        else
            e->setAttribute (valueAttribute, values[i]);
    }

    if (! doc.writeTo (file, {}))
        return false;

    needsWriting = false;
    return true;
}

void SettingsFile::propertyChanged()
{
    needsWriting = true;
}

} // namespace vl
