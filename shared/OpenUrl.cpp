#include "OpenUrl.h"

#include "UpdateCheck.h"

namespace vl
{

namespace
{
    constexpr int maxEmailLength = 254;

    std::function<bool (const juce::String&)>& urlOpener()
    {
        static std::function<bool (const juce::String&)> opener;
        return opener;
    }

    bool isPlainEmailAddress (const juce::String& address)
    {
        const auto at = address.indexOfChar ('@');

        return address.length() <= maxEmailLength
            && at > 0 && at == address.lastIndexOfChar ('@') && at < address.length() - 1
            && address.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-@");
    }
}

bool isSafeLinkUrl (const juce::String& url)
{
    if (url.startsWith ("mailto:"))
        return isPlainEmailAddress (url.substring (7));

    // A plain web address obeys the same character rules as a secure one.
    if (url.startsWith ("http://"))
        return isSafeDownloadUrl ("https://" + url.substring (7));

    return isSafeDownloadUrl (url);
}

bool openUrl (const juce::String& url)
{
    if (! isSafeLinkUrl (url))
        return false;

    if (const auto& opener = urlOpener())
        return opener (url);

    return juce::URL (url).launchInDefaultBrowser();
}

void setUrlOpener (std::function<bool (const juce::String&)> opener)
{
    urlOpener() = std::move (opener);
}

} // namespace vl
