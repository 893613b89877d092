// The process-wide product record: its defaults, what the processor installs, re-installation,
// and readers on other threads while it is installed again (run under TSan too).

#include "engine/TonmirraProcessor.h"
#include "shared/ProductInfo.h"
#include "shared/Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

vl::ProductInfo record (const juce::String& tag)
{
    vl::ProductInfo info;
    info.id = tag + "-id";
    info.name = tag + "-name";
    info.displayName = tag + "-display";
    info.version = tag + "-version";
    info.websiteUrl = "https://" + tag + ".example";
    info.supportEmail = tag + "@mail.example";
    info.serviceUrl = "https://api." + tag + ".example";
    return info;
}

bool isWhole (const vl::ProductInfo& info, const juce::String& tag)
{
    const auto expected = record (tag);
    return info.id == expected.id && info.name == expected.name && info.displayName == expected.displayName
        && info.version == expected.version && info.websiteUrl == expected.websiteUrl
        && info.supportEmail == expected.supportEmail && info.serviceUrl == expected.serviceUrl;
}

// Needs a process of its own, in which nothing has installed a record yet (as CTest runs it).
TEST (ProductInfo, DefaultsBeforeAnyInstallation)
{
    for (const auto& info : { vl::ProductInfo(), vl::getProductInfo() })
    {
        EXPECT_EQ (info.id, "product");
        EXPECT_EQ (info.name, "Product");
        EXPECT_EQ (info.displayName, "");
        EXPECT_EQ (info.version, "0.0.0");
        EXPECT_EQ (info.websiteUrl, VL_MAKER_WEBSITE_URL);
        EXPECT_EQ (info.supportEmail, VL_MAKER_SUPPORT_EMAIL);
        EXPECT_EQ (info.serviceUrl, VL_MAKER_SERVICE_URL);
    }

    EXPECT_EQ (vl::getProductSettingsName(), "Product");
}

TEST (ProductInfo, TheProcessorInstallsTheProductsRecord)
{
    tn::TonmirraProcessor processor;
    const auto info = vl::getProductInfo();

    EXPECT_EQ (info.id, "tonmirra");
    EXPECT_EQ (info.name, "Tonmirra");
    EXPECT_EQ (info.displayName, "Ton Mirra");
    EXPECT_EQ (info.version, "1.3.1");
    EXPECT_EQ (info.serviceUrl, TONMIRRA_SERVICE_URL);
    EXPECT_TRUE (info.serviceUrl.startsWith ("https://"));
    EXPECT_EQ (info.websiteUrl, vl::ProductInfo().websiteUrl);
    EXPECT_EQ (info.supportEmail, vl::ProductInfo().supportEmail);
    EXPECT_EQ (vl::getProductSettingsName(), "Ton Mirra");
}

TEST (ProductInfo, InstallingTwiceKeepsTheSecondRecord)
{
    vl::setProductInfo (record ("first"));
    vl::setProductInfo (record ("second"));
    EXPECT_TRUE (isWhole (vl::getProductInfo(), "second"));
    EXPECT_EQ (vl::getProductSettingsName(), "second-display");

    // What a reader holds is its own copy: a later installation does not change it.
    const auto copy = vl::getProductInfo();
    vl::setProductInfo (record ("third"));
    EXPECT_TRUE (isWhole (copy, "second"));
    EXPECT_TRUE (isWhole (vl::getProductInfo(), "third"));
}

TEST (ProductInfo, ReadersOnOtherThreadsWhileItIsInstalledAgain)
{
    vl::setProductInfo (record ("a"));
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 };
    std::atomic<int> reads { 0 };
    std::vector<std::thread> readers;

    for (int r = 0; r < 3; ++r)
        readers.emplace_back ([&]
        {
            while (! stop.load())
            {
                const auto info = vl::getProductInfo();

                if (! isWhole (info, "a") && ! isWhole (info, "b") && info.id != "tonmirra")
                    ++torn;

                const auto name = vl::getProductSettingsName();

                if (name != "a-display" && name != "b-display" && name != "Ton Mirra")
                    ++torn;

                ++reads;
            }
        });

    for (int i = 0; i < 2000; ++i)
    {
        vl::setProductInfo (record (i % 2 == 0 ? "b" : "a"));

        if (i % 500 == 0)
        {
            tn::TonmirraProcessor processor; // installs its own record, as every instance does
        }
    }

    // Let every reader get some reads in while installations continue.
    while (reads.load() < 1000)
        vl::setProductInfo (record ("b"));

    stop = true;

    for (auto& t : readers)
        t.join();

    EXPECT_EQ (torn.load(), 0);
}

} // namespace
