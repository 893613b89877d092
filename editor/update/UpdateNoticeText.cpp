/*
 * Produces the update button's texts, the manual-check message and the page address from the
 * update result and the product record.
 */
#include "UpdateNoticeText.h"

namespace tn
{

juce::String getUpdateButtonText (const juce::String& version)
{
    return "Update to " + version;
}

juce::String getUpdateButtonTooltip (const juce::String& version)
{
    return "Update available\nVersion " + version + " is out. Click to download it.";
}

juce::String getUpdateCheckText (const vl::UpdateInfo& info, bool answered, const vl::ProductInfo& product)
{
    // The unanswered case comes first, so the update result is not read at all.
    if (! answered)
        return "Couldn't reach " + getWebsiteHost (product.websiteUrl) + ". Check your internet connection.";

    if (info.available)
        return "Version " + info.version + " is available. Click Update in the top bar to get it.";

    return "You're on the latest version (" + product.version + ").";
}

juce::String getWebsiteHost (const juce::String& url)
{
    if (! url.contains ("://"))
        return {};

    auto authority = url.fromFirstOccurrenceOf ("://", false, false);

    for (const auto* end : { "/", "?", "#" })
        authority = authority.upToFirstOccurrenceOf (end, false, false);

    return authority.fromLastOccurrenceOf ("@", false, false).upToFirstOccurrenceOf (":", false, false);
}

juce::String getUpdatePageAddress (const vl::UpdateInfo& info, const vl::ProductInfo& product)
{
    // An empty download address falls back to the web site.
    return info.url.isNotEmpty() ? info.url : product.websiteUrl;
}

} // namespace tn
