// Closing the window with each thing it opened still open (the menu, a chosen item whose action is
// queued, the save dialog with a name typed, the about and phone call-outs, the advanced panel with
// an edit in a focused field, the update check's box, a query in flight, the reference chooser, a
// crossover drag), also with the processor deleted in the same turn of the message loop: nothing
// outlives the window, nothing runs or is written later, host gestures stay balanced, the phone
// stream keeps running. Under ASan with LSan: no report, no leak.

#include "editor/panels/AdvancedPanel.h"
#include "engine/Parameters.h"
#include "phone/PhonePanel.h"
#include "views/graph/GraphLayout.h"

#include "support/EditorHarness.h"
#include "support/PhoneTestClient.h"
#include "support/SyntheticKeys.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;
using Opened = std::vector<juce::Component::SafePointer<juce::Component>>;

struct Teardown
{
    EditorHarness& h;
    DesktopPointer& pointer;
    std::unique_ptr<DesktopKeyboard>& keys;
    LoopbackHttpServer& service;
};

juce::Component* clickMenu (Teardown& t)
{
    DesktopPointer::pause (1000);
    auto& button = Access::menuButton (*t.h.editor);
    t.pointer.click (t.pointer.of (button, button.getLocalBounds().getCentre().toFloat()));
    return Access::mainMenu (*t.h.editor).getWindow();
}

/** What the window has open when it closes. */
const struct
{
    const char* name;
    std::function<Opened (Teardown&)> open;
} cases[] {
    { "the menu", [] (Teardown& t) -> Opened { return { clickMenu (t) }; } },
    { "an item chosen, its action queued", [] (Teardown& t) -> Opened
      {
          clickMenu (t);
          // "Presets", then "Save Current Setup as My Default" in its sub-menu, by keys.
          t.keys = std::make_unique<DesktopKeyboard> (*t.h.editor);
          t.keys->press (juce::KeyPress::downKey);
          t.keys->press (juce::KeyPress::rightKey);
          t.keys->press (juce::KeyPress::downKey);
          t.keys->press (juce::KeyPress::downKey);
          t.keys->press (juce::KeyPress::returnKey);
          return {};
      } },
    { "the save dialog with a name typed", [] (Teardown& t) -> Opened
      {
          runMenuItem (*t.h.editor, "Save Preset...");
          auto* dialog = Access::saveDialog (*t.h.editor).getDialog();
          t.keys = std::make_unique<DesktopKeyboard> (*t.h.editor);
          t.keys->type ("Typed but never saved");
          return { dialog };
      } },
    { "the about call-out", [] (Teardown& t) -> Opened
      {
          t.h.editor->showAbout();
          return { Access::aboutCallOut (*t.h.editor).getBox(), Access::aboutCallOut (*t.h.editor).getPanel() };
      } },
    { "the phone call-out with the stream running", [] (Teardown& t) -> Opened
      {
          EXPECT_TRUE (startOnLoopback (t.h.processor->phoneStream));
          t.h.editor->showPhone();
          return { Access::phoneCallOut (*t.h.editor).getBox(), Access::phoneCallOut (*t.h.editor).getPanel() };
      } },
    { "the advanced panel with an edit in a focused field", [] (Teardown& t) -> Opened
      {
          t.h.editor->showAdvanced();
          auto* panel = dynamic_cast<AdvancedPanel*> (Access::advancedCallOut (*t.h.editor).getPanel());
          EXPECT_NE (panel, nullptr);

          if (panel != nullptr)
          {
              panel->getMinEditor().grabKeyboardFocus();
              panel->getMinEditor().setText ("100", false);
          }

          return { Access::advancedCallOut (*t.h.editor).getBox(), panel };
      } },
    { "the update check's box", [] (Teardown& t) -> Opened
      {
          Access::updateNotice (*t.h.editor).showResult ({ true, "1.4.0", {} }, true, *t.h.editor, t.h.editor->getLookAndFeel(), 1.0f);
          return { Access::updateNotice (*t.h.editor).getResultBox() };
      } },
    { "an update query in flight", [] (Teardown& t) -> Opened
      {
          runMenuItem (*t.h.editor, "Check for Updates");
          EXPECT_TRUE (pumpUntil ([&t] { return t.service.numRequests() >= 1; }, 30000));
          return {};
      } },
    { "the reference chooser", [] (Teardown& t) -> Opened
      {
          t.h.editor->toggleRefStrip();
          EXPECT_NE (Access::fileChooser (*t.h.editor), nullptr);
          return { juce::Component::getCurrentlyModalComponent() };
      } },
    { "a crossover drag", [] (Teardown& t) -> Opened
      {
          setPlainParameter (*t.h.processor, ParamIds::bandSolo, 1.0f);
          t.h.frame();
          auto& graph = Access::graph (*t.h.editor);
          const auto l = graph.getLayout();
          const auto y = (l.plotTop + l.plotBottom) / 2.0f;
          const auto x = xForFrequency (150.0f, 30.0f, 20000.0f, l);
          DesktopPointer::pause (500);
          t.pointer.press (t.pointer.of (graph, { x, y }));
          t.pointer.dragTo (t.pointer.of (graph, { x + 30.0f, y }));
          EXPECT_EQ (t.h.host.count (HostObserver::Event::begin, ParamIds::xoverLow), 1);
          return {};
      } },
};

/** One thing open when the window closes, and whether the processor goes in the same turn of
    the message loop. A test each, so that each has a process and a time limit of its own. */
struct EditorTeardown : ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P (EditorTeardown, NothingTheWindowOpenedOutlivesIt)
{
    const FocusTurn focusTurn { true };
    const auto& c = cases[std::get<0> (GetParam())];
    const auto deleteProcessor = std::get<1> (GetParam());
    SCOPED_TRACE (juce::String (c.name) + (deleteProcessor ? ", with the processor" : ""));

    auto h = std::make_unique<EditorHarness>();
    LoopbackHttpServer service;
    service.setReply ({ 200, R"({"version":"9.9.9"})", true });   // queries wait for ever
    auto info = vl::getProductInfo();
    info.serviceUrl = juce::String (service.address()) + "/svc";
    vl::setProductInfo (info);
    vl::getProductFolder().deleteRecursively();

    auto pointer = std::make_unique<DesktopPointer> (*h->editor);
    std::unique_ptr<DesktopKeyboard> keys;
    Teardown t { *h, *pointer, keys, service };
    h->frame();
    const auto opened = c.open (t);

    for (const auto& component : opened)
        ASSERT_NE (component, nullptr);

    const auto fminBefore = h->processor->uiState.getProperty ("fmin");
    auto* menuWindow = juce::Component::getCurrentlyModalComponent();
    const juce::Component::SafePointer<juce::Component> menu (menuWindow != nullptr && menuWindow->getName() == "menu" ? menuWindow : nullptr);
    const auto streamRan = h->processor->phoneStream.isRunning();
    auto& host = h->host;

    keys.reset();
    pointer.reset();
    h->close();
    EXPECT_TRUE (host.balanced());

    for (const auto& component : opened)
        if (component != menu)
        {
            EXPECT_EQ (component, nullptr);
        }

    EXPECT_EQ (h->processor->phoneStream.isRunning(), streamRan);
    EXPECT_EQ (h->processor->uiState.getProperty ("fmin"), fminBefore);

    if (deleteProcessor)
        h.reset();

    pumpMessages (1000);   // what a timer or a queued call would still do
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_FALSE (TonmirraProcessor::getDefaultPresetFile().existsAsFile());
    EXPECT_FALSE (TonmirraProcessor::getPresetsFolder().getChildFile ("Typed but never saved.tnpreset").existsAsFile());

    if (h != nullptr)
    {
        EXPECT_EQ (h->processor->uiState.getProperty ("fmin"), fminBefore);
        h->processor->phoneStream.stop();
    }
}

/** "an item chosen, its action queued" gives AnItemChosenItsActionQueued. */
std::string testNameOf (const char* caseName)
{
    std::string name;
    bool wordStart = true;

    for (auto* c = caseName; *c != 0; ++c)
    {
        if (*c == '\'')
            continue;

        if (std::isalnum ((unsigned char) *c) == 0)
        {
            wordStart = true;
            continue;
        }

        name += wordStart ? (char) std::toupper ((unsigned char) *c) : *c;
        wordStart = false;
    }

    return name;
}

INSTANTIATE_TEST_SUITE_P (EachOpened, EditorTeardown,
                          ::testing::Combine (::testing::Range (0, (int) std::size (cases)), ::testing::Bool()),
                          [] (const auto& test)
                          {
                              return testNameOf (cases[std::get<0> (test.param)].name)
                                   + (std::get<1> (test.param) ? "WithTheProcessor" : "");
                          });

} // namespace
