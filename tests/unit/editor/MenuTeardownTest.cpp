// Closing the window while something the menu opened is still open or still on its way: the menu,
// an item chosen whose action is still queued, the save dialog with a name typed, the about
// call-out, the update check's message box, an update query in flight. Each also with the
// processor deleted in the same turn of the message loop. Nothing outlives the window, nothing
// runs later, no preset is written (under ASan and LSan: no report, no leak).

#include "shared/ProductInfo.h"
#include "shared/Settings.h"
#include "shared/UpdateCheck.h"

#include "support/LoopbackHttpServer.h"
#include "support/MenuHost.h"
#include "support/MessagePump.h"
#include "support/StateChunks.h"
#include "support/SyntheticKeys.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

using tn::TonmirraProcessor;
using namespace tn::test;

using Opened = std::vector<juce::Component::SafePointer<juce::Component>>;

struct WindowTeardown : ::testing::Test
{
    ~WindowTeardown() override
    {
        closeWindow (false);
        processor.reset();
    }

    void openWindow()
    {
        if (processor == nullptr)
            processor = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);

        // A service of its own for each window, whose queries wait until the test ends.
        service = services.emplace_back (std::make_unique<LoopbackHttpServer>()).get();
        service->setReply ({ 200, {}, true });
        vl::ProductInfo info = vl::getProductInfo();
        info.serviceUrl = service->address() + "/svc";
        vl::setProductInfo (info);

        vl::getProductFolder().deleteRecursively();
        host = std::make_unique<MenuHost> (*processor);
        window = std::make_unique<TestWindow> (*host, host->getWidth(), host->getHeight());
        pointer = std::make_unique<DesktopPointer> (*window);
    }

    /** The host closes the window, and deletes the processor too when asked, in one turn. */
    void closeWindow (bool deleteProcessor)
    {
        keys.reset();
        pointer.reset();
        window.reset();
        host.reset();

        if (deleteProcessor)
            processor.reset();
    }

    static juce::StringArray filesUnderMakerFolder()
    {
        juce::StringArray names;

        for (const auto& f : vl::getProductFolder().findChildFiles (juce::File::findFiles, true))
            names.add (f.getFileName());

        return names;
    }

    const FocusTurn focusTurn { true };
    std::vector<std::unique_ptr<LoopbackHttpServer>> services;
    LoopbackHttpServer* service = nullptr;
    std::unique_ptr<TonmirraProcessor> processor;
    std::unique_ptr<MenuHost> host;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<DesktopPointer> pointer;
    std::unique_ptr<DesktopKeyboard> keys;
};

TEST_F (WindowTeardown, NothingTheMenuOpenedOutlivesTheWindow)
{
    const auto chooseSaveMyDefault = [] (WindowTeardown& t)
    {
        auto* menuWindow = clickMenuButton (*t.pointer, *t.host);

        // "Presets", then "Save Current Setup as My Default" in its sub-menu ("Factory Default",
        // "Save Preset...", then it), by keys.
        t.keys = std::make_unique<DesktopKeyboard> (*t.window);
        t.keys->press (juce::KeyPress::downKey);
        t.keys->press (juce::KeyPress::rightKey);
        t.keys->press (juce::KeyPress::downKey);
        t.keys->press (juce::KeyPress::downKey);
        t.keys->press (juce::KeyPress::returnKey);   // the framework posts the action
        EXPECT_FALSE (menuWindow->isCurrentlyModal());
    };

    // The keys choose what they should: with the window left open, the queued action saves.
    openWindow();
    chooseSaveMyDefault (*this);
    EXPECT_TRUE (pumpUntil ([] { return TonmirraProcessor::getDefaultPresetFile().existsAsFile(); }));
    closeWindow (false);

    const struct
    {
        const char* name;
        std::function<Opened (WindowTeardown&)> open;
    } cases[] {
        { "the menu open", [] (WindowTeardown& t) -> Opened
          {
              return { clickMenuButton (*t.pointer, *t.host) };
          } },
        { "an item chosen, its action queued", [&chooseSaveMyDefault] (WindowTeardown& t) -> Opened
          {
              chooseSaveMyDefault (t);
              return {};
          } },
        { "the save dialog with a name typed", [] (WindowTeardown& t) -> Opened
          {
              t.host->makeActions().savePreset();
              t.keys = std::make_unique<DesktopKeyboard> (*t.window);
              t.keys->type ("Typed but never saved");
              return { t.host->saveDialog.getDialog() };
          } },
        { "the about call-out", [] (WindowTeardown& t) -> Opened
          {
              t.host->makeActions().showAbout();
              return { t.host->about.getBox(), t.host->about.getPanel() };
          } },
        { "the update check's message box", [] (WindowTeardown& t) -> Opened
          {
              t.host->showUpdateCheckResult ({ true, "1.4.0", {} }, true);
              return { t.host->updates.getResultBox() };
          } },
        { "an update query in flight", [] (WindowTeardown& t) -> Opened
          {
              t.host->makeActions().checkForUpdates();
              EXPECT_TRUE (pumpUntil ([&t] { return t.service->numRequests() == 1; }, 30000));
              return {};
          } },
    };

    for (const auto& c : cases)
    {
        for (const auto deleteProcessor : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (deleteProcessor ? ", with the processor" : ""));
            openWindow();
            const auto opened = c.open (*this);

            for (const auto& component : opened)
                ASSERT_NE (component, nullptr);

            auto* menuWindow = juce::Component::getCurrentlyModalComponent();
            const juce::Component::SafePointer<juce::Component> menu (menuWindow != nullptr && menuWindow->getName() == "menu" ? menuWindow : nullptr);
            const auto* windowLook = &host->lookAndFeel;

            closeWindow (deleteProcessor);

            // Closed at once: a menu is hidden and lets go of the window's look (the framework
            // deletes it with its next message); everything else is destroyed.
            if (menu != nullptr)
            {
                EXPECT_FALSE (menu->isVisible());
                EXPECT_NE (&menu->getLookAndFeel(), windowLook);
            }

            for (const auto& component : opened)
            {
                if (component != menu)
                {
                    EXPECT_EQ (component, nullptr);
                }
            }

            // Nothing runs later.
            pumpMessages (150);
            EXPECT_EQ (menu, nullptr);
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
            EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
            EXPECT_TRUE (filesUnderMakerFolder().isEmpty());
        }
    }
}

} // namespace
