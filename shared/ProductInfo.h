#pragma once

#include <juce_core/juce_core.h>

namespace vl
{

/** Identity of the product the toolkit is built into: its id, names, version and the
    addresses the toolkit shows or calls. One process-wide record, installed by the product. */
struct ProductInfo
{
    juce::String id { "product" };
    juce::String name { "Product" };
    juce::String displayName;
    juce::String version { "0.0.0" };
    juce::String websiteUrl { VL_MAKER_WEBSITE_URL };
    juce::String supportEmail { VL_MAKER_SUPPORT_EMAIL };
    juce::String serviceUrl { VL_MAKER_SERVICE_URL };
};

/** A copy of the process-wide record (defaults until a product installs one). A copy, so that a
    reader on another thread never sees the record half-written by a later installation. */
ProductInfo getProductInfo();

/** Installs the record for the whole process; safe against concurrent readers. */
void setProductInfo (const ProductInfo& info);

} // namespace vl
