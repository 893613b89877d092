#pragma once

#include "../../shared/ProductInfo.h"
#include "../../shared/UpdateCheck.h"

namespace tn
{

/** The Update button's caption: "Update to " and the newest version. */
juce::String getUpdateButtonText (const juce::String& version);

/** The Update button's tooltip: a title line, then what the button does. */
juce::String getUpdateButtonTooltip (const juce::String& version);

/** The title of the box that answers a manual update check. */
inline constexpr const char* updateCheckTitle = "Check for Updates";

/** The box's text for a manual check: the newer version, the running version of the product
    record when it is the newest, or the maker's web-site host when no answer came. */
juce::String getUpdateCheckText (const vl::UpdateInfo& info, bool answered, const vl::ProductInfo& product);

/** The host name of a web address, without scheme, user, port or path ("" without "://"). */
juce::String getWebsiteHost (const juce::String& url);

/** The page the Update button opens: the download address of the result, else the maker's web
    site. */
juce::String getUpdatePageAddress (const vl::UpdateInfo& info, const vl::ProductInfo& product);

} // namespace tn
