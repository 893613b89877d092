#include "WindowCheck.h"

#include "HostState.h"
#include "Instances.h"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "support/BareXServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Bool
#undef Status
#undef None

namespace tn::vst3host
{

namespace
{
    using Size = juce::Point<int>;

    juce::String text (Size s) { return juce::String (s.x) + " x " + juce::String (s.y); }

    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        StallWatch::progress();
    }

    /** Whether a wall-clock limit of some seconds from now has passed. A count of pumps bounds no
        time: a pump runs whatever the message loop holds, paints of seconds under the
        sanitizers on a loaded machine included. */
    struct Deadline
    {
        explicit Deadline (double seconds) : end (juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0) {}
        bool passed() const { return juce::Time::getMillisecondCounterHiRes() >= end; }
        double end;
    };

    /** Runs every message posted so far, and what those post in turn. The framework's X11
        embedding (of the host's side) posts a call holding a raw pointer to the embedding when
        the plug-in's window reports a new size; a host window closed before that call runs would
        be used after it is gone, so the host lets such calls run before it closes a window. */
    void drainPostedMessages()
    {
        for (int round = 0; round < 3; ++round)
        {
            auto done = std::make_shared<std::atomic<bool>> (false);
            juce::MessageManager::callAsync ([done] { *done = true; });
            const Deadline deadline (30.0);

            while (! *done && ! deadline.passed())
                pump (5);

            if (! *done)
            {
                // Closing the window now would leave such a call a window that is gone.
                std::cerr << "FAILED: the messages posted before a window closed did not run within 30 s" << std::endl;
                std::abort();
            }
        }
    }

    //==============================================================================
    /** The window a host gives the plug-in's view: it follows the view's own size requests and
        passes its own size changes on to the view, which the framework's VST3 hosting turns
        into checkSizeConstraint and onSize. Records every size the view takes. As some hosts do,
        it may keep the size the view had when the window opened as its smallest: a smaller
        request of the view is answered with the window's own size, on the host's next message,
        as such a host's toolkit lays its window out after the request. */
    class HostWindow : public juce::Component,
                       private juce::ComponentListener
    {
    public:
        /** hostScale: the scale the host gives the view before it shows it (a host's interface
            scale). */
        HostWindow (juce::AudioProcessorEditor* viewToShow, float hostScale, bool keepsItsFirstSizeAsItsSmallest = false)
            : view (viewToShow)
        {
            view->setScaleFactor (hostScale);
            view->addComponentListener (this);
            addAndMakeVisible (*view);
            setSize (view->getWidth(), view->getHeight());
            addToDesktop (0);
            setVisible (true);

            if (keepsItsFirstSizeAsItsSmallest)
                smallest = getViewSize();
        }

        ~HostWindow() override
        {
            drainPostedMessages();
            view->removeComponentListener (this);
            removeChildComponent (view.get());
            view.reset();
        }

        /** The host's own resize, as a user dragging the host's window frame makes it. */
        void resizeByHost (Size size)
        {
            sizesTaken.clear();
            setSize (size.x, size.y);
        }

        Size getViewSize() const { return { view->getWidth(), view->getHeight() }; }

        /** The sizes the view took since the last host resize. */
        std::vector<Size> sizesTaken;

        /** Size requests of a view that came on another thread than the host's message thread:
            a host's windows may only be touched on its own thread. */
        static inline std::atomic<int> requestsOffTheMessageThread { 0 };

    private:
        void resized() override
        {
            if (! followingView)
                view->setBounds (getLocalBounds());
        }

        void childBoundsChanged (juce::Component*) override
        {
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++requestsOffTheMessageThread;

            if (view->getWidth() < smallest.x || view->getHeight() < smallest.y)
            {
                setSize (juce::jmax (view->getWidth(), smallest.x), juce::jmax (view->getHeight(), smallest.y));
                juce::MessageManager::callAsync ([self = juce::Component::SafePointer<HostWindow> (this)]
                {
                    if (self != nullptr)
                        self->view->setBounds (self->getLocalBounds());
                });
                return;
            }

            const juce::ScopedValueSetter<bool> following (followingView, true);
            setSize (view->getWidth(), view->getHeight());
        }

        void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
        {
            if (wasResized)
                sizesTaken.push_back ({ c.getWidth(), c.getHeight() });
        }

        std::unique_ptr<juce::AudioProcessorEditor> view;
        bool followingView = false;
        Size smallest;
    };

    //==============================================================================
    /** The plug-in's own X window inside the host's window (the innermost one), its size and the
        height of its top bar read from the screen. */
    struct PluginWindowOnScreen
    {
        Size size;
        int topBarHeight = -1;   // -1: not read
    };

    ::Window innermostChild (::Display* display, ::Window window, int depth, int& bestDepth, long& bestArea)
    {
        ::Window root = 0, parent = 0, best = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;

        XWindowAttributes attributes {};

        if (depth > 0 && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
        {
            const auto area = (long) attributes.width * attributes.height;

            if (depth > bestDepth || (depth == bestDepth && area > bestArea))
            {
                bestDepth = depth;
                bestArea = area;
                best = window;
            }
        }

        for (unsigned int i = 0; i < count; ++i)
            if (auto found = innermostChild (display, children[i], depth + 1, bestDepth, bestArea))
                best = found;

        if (children != nullptr)
            XFree (children);

        return best;
    }

    /** Rows from the top whose left column has the top bar's colour (the window's paint fills
        the bar with the palette's background, 0xff1b1e23, over a darker grained ground). */
    int readTopBarHeight (::Display* display, ::Window window, Size size)
    {
        const auto height = juce::jmin (size.y, 400);
        auto* image = XGetImage (display, window, 3, 0, 1, (unsigned int) height, AllPlanes, ZPixmap);

        if (image == nullptr)
            return -1;

        int rows = 0;

        for (; rows < height; ++rows)
        {
            const auto pixel = XGetPixel (image, 0, rows);
            const auto near = [] (unsigned long value, int expected) { return std::abs ((int) (value & 0xff) - expected) <= 3; };

            if (! (near (pixel >> 16, 0x1b) && near (pixel >> 8, 0x1e) && near (pixel, 0x23)))
                break;
        }

        XDestroyImage (image);
        return rows;
    }

    PluginWindowOnScreen findPluginWindow (juce::Component& hostWindow)
    {
        PluginWindowOnScreen result;
        auto* peer = hostWindow.getPeer();
        auto* display = XOpenDisplay (nullptr);

        if (peer == nullptr || display == nullptr)
            return result;

        XSync (display, 0);
        int depth = 0;
        long area = 0;

        if (const auto window = innermostChild (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), 0, depth, area))
        {
            XWindowAttributes attributes {};
            XGetWindowAttributes (display, window, &attributes);
            result.size = { attributes.width, attributes.height };
            result.topBarHeight = readTopBarHeight (display, window, result.size);
        }

        XCloseDisplay (display);
        return result;
    }

    //==============================================================================
    /** The saved window keys of the plug-in's layout tree. */
    struct SavedWindow
    {
        int layout = -1, width = -1, height = -1;
    };

    SavedWindow readSavedWindow (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        SavedWindow saved;

        if (const auto xml = readPluginXml (state))
            if (const auto* ui = xml->getChildByName ("UI"))
                saved = { ui->getIntAttribute ("layout", -1), ui->getIntAttribute ("width", -1), ui->getIntAttribute ("height", -1) };

        return saved;
    }

    /** Pumps until the plug-in's window shows the size with its top bar painted as expected (it
        follows the host's window through the embedding and paints on its own frames, both
        asynchronously; a loaded machine under the sanitizers takes seconds), or twenty seconds have
        passed. */
    PluginWindowOnScreen waitForPluginWindow (HostWindow& window, Size size, int topBar)
    {
        PluginWindowOnScreen seen;
        const Deadline deadline (20.0);

        for (int i = 0; ! deadline.passed(); ++i)
        {
            pump (50);
            seen = findPluginWindow (window);

            if (seen.size == size && seen.topBarHeight == topBar && i >= 4)
                break;
        }

        return seen;
    }

    void expectWindow (juce::AudioPluginInstance& instance, HostWindow& window, Size size, int topBar,
                       const juce::String& when, Checker& checker)
    {
        const auto seen = waitForPluginWindow (window, size, topBar);
        checker.expect (window.getViewSize() == size, when + ": the host's view is " + text (window.getViewSize())
                                                          + ", expected " + text (size));
        checker.expect (seen.size == size, when + ": the plug-in's window is " + text (seen.size) + ", expected " + text (size));
        checker.expect (seen.topBarHeight == topBar, when + ": the top bar is " + juce::String (seen.topBarHeight)
                                                         + " pixels high on screen, expected " + juce::String (topBar));

        const auto saved = readSavedWindow (instance);
        checker.expect (saved.layout == 4 && saved.width == size.x && saved.height == size.y,
                        when + ": the state saved has layout " + juce::String (saved.layout) + ", "
                            + juce::String (saved.width) + " x " + juce::String (saved.height) + ", expected layout 4, "
                            + text (size));
    }

    /** Resizes through the host and expects the view to take the given sizes during the request
        and none after it. */
    void expectHostResize (juce::AudioPluginInstance& instance, HostWindow& window, Size asked, Size expected, int topBar,
                           Checker& checker)
    {
        const auto when = "host resize to " + text (asked);
        window.resizeByHost (asked);
        auto taken = window.sizesTaken;
        pump (300);
        const auto later = window.sizesTaken.size() - taken.size();

        std::vector<Size> expectedSizes { asked };

        if (expected != asked)
            expectedSizes.push_back (expected);

        juce::StringArray seen;

        for (auto s : taken)
            seen.add (text (s));

        checker.expect (taken == expectedSizes, when + ": the view took the sizes [" + seen.joinIntoString (", ")
                                                    + "] during the request");
        checker.expect (later == 0, when + ": the view changed size " + juce::String ((int) later)
                                        + " more times after the request");
        expectWindow (instance, window, expected, topBar, when, checker);
    }

    std::unique_ptr<HostWindow> openWindow (juce::AudioPluginInstance& instance, Checker& checker, float hostScale = 1.0f,
                                            bool keepsItsFirstSizeAsItsSmallest = false)
    {
        auto* view = instance.createEditorIfNeeded();

        if (! checker.expect (view != nullptr, "the host gets the plug-in's view"))
            return {};

        return std::make_unique<HostWindow> (view, hostScale, keepsItsFirstSizeAsItsSmallest);
    }

    /** Pumps until the plug-in's window on screen has the size of the host's view (at least a few
        frames, at most twenty seconds). */
    PluginWindowOnScreen waitForPluginWindow (HostWindow& window)
    {
        PluginWindowOnScreen seen;
        const Deadline deadline (20.0);

        for (int i = 0; ! deadline.passed(); ++i)
        {
            pump (50);
            seen = findPluginWindow (window);

            if (seen.size == window.getViewSize() && i >= 4)
                break;
        }

        return seen;
    }

    //==============================================================================
    /** Runs processBlock on a thread of its own at about the pace of real time. */
    class AudioThread
    {
    public:
        explicit AudioThread (juce::AudioPluginInstance& instanceToRun) : instance (instanceToRun)
        {
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread()
        {
            running = false;
            thread.join();
        }

        int64_t getBlocks() const { return blocks; }

        /** Blocks in a row whose output was silent: listening to a reference file that is
            installed while the transport stands gives silence. */
        int getSilentRun() const { return silentRun; }

    private:
        void run()
        {
            const auto channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, 512);
            juce::MidiBuffer midi;

            for (int64_t position = 0; running; position += 512)
            {
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, (float) (0.3 * std::sin (0.02 * (ch + 1) * (double) (position + i))));

                instance.processBlock (buffer, midi);
                ++blocks;
                silentRun = buffer.getMagnitude (0, 0, 512) < 1.0e-6f && buffer.getMagnitude (1, 0, 512) < 1.0e-6f
                              ? silentRun + 1 : 0;
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        }

        juce::AudioPluginInstance& instance;
        std::atomic<bool> running { true };
        std::atomic<int64_t> blocks { 0 };
        std::atomic<int> silentRun { 0 };
        std::thread thread;
    };

    /** Resident memory once the allocator has given back its free pages, so that what a closed
        window freed does not count (a closed 2684 x 1188 window frees images of some 12 MB). */
    int64_t residentBytes()
    {
        malloc_trim (0);

        const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
        return fields.size() > 1 ? fields[1].getLargeIntValue() * (int64_t) sysconf (_SC_PAGESIZE) : 0;
    }

    /** The plug-in's state text without the window size. */
    juce::String stateWithoutWindowSize (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        auto xml = readPluginXml (state);

        if (xml == nullptr)
            return {};

        if (auto* ui = xml->getChildByName ("UI"))
        {
            ui->removeAttribute ("width");
            ui->removeAttribute ("height");
        }

        return xml->toString();
    }

    /** Restores the instance's own state with its XML changed by edit. */
    bool restoreEditedState (juce::AudioPluginInstance& instance, const std::function<void (juce::XmlElement&)>& edit)
    {
        juce::MemoryBlock original;
        instance.getStateInformation (original);
        const auto parts = readComponentState (original);
        auto xml = readPluginXml (original);

        if (! parts.has_value() || xml == nullptr)
            return false;

        edit (*xml);
        ComponentState given { {}, parts->wrapperData };
        juce::AudioProcessor::copyXmlToBinary (*xml, given.chunk);
        const auto state = withComponentState (original, given);
        instance.setStateInformation (state.getData(), (int) state.getSize());
        return true;
    }

    /** Restores a state naming the reference file, listening to it, into the instance. */
    bool restoreWithReference (juce::AudioPluginInstance& instance, const juce::File& file)
    {
        return restoreEditedState (instance, [&file] (juce::XmlElement& xml)
        {
            while (auto* child = xml.getChildByName ("RefFile"))
                xml.removeChildElement (child, true);

            xml.createNewChildElement ("RefFile")->setAttribute ("path", file.getFullPathName());

            for (auto* param : xml.getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == "listen")
                    param->setAttribute ("value", "1.0");
        });
    }

    /** The display the host test runs on for the checks of the window's fit to it. */
    bool isDisplay2560x1440()
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        return display != nullptr && display->userArea == juce::Rectangle<int> (0, 0, 2560, 1440);
    }

    /** Whether a window of that size on the screen, with the frame a host puts around it (its
        borders, 48 across; its title and bars, 128 down), fits the 2560 x 1440 display. */
    bool fitsWithTheHostsFrame (Size s)
    {
        return s.x > 0 && s.y > 0 && s.x + 48 <= 2560 && s.y + 128 <= 1440;
    }

    /** Restores a state whose window was the user's own size (layout 4). */
    bool restoreWindowSize (juce::AudioPluginInstance& instance, Size size)
    {
        return restoreEditedState (instance, [size] (juce::XmlElement& xml)
        {
            if (auto* ui = xml.getChildByName ("UI"))
            {
                ui->setAttribute ("layout", 4);
                ui->setAttribute ("width", size.x);
                ui->setAttribute ("height", size.y);
            }
        });
    }
}

//==============================================================================
void checkWindow (juce::VST3PluginFormat& format, const juce::PluginDescription& description, Checker& checker)
{
    Checker::section ("window");
    test::prepareBareXServer();
    auto instance = createInstance (format, description, checker);

    if (instance == nullptr || ! checker.expect (instance->hasEditor(), "the plug-in has a window"))
        return;

    instance->prepareToPlay (48000.0, 512);

    {
        auto window = openWindow (*instance, checker);

        if (window == nullptr)
            return;

        // At text size 3: the top bar is 34 pixels at scale 1, R(34 x 2.2) = 75 at scale 2.2.
        expectWindow (*instance, *window, { 1220, 540 }, 34, "a fresh instance's window", checker);
        expectHostResize (*instance, *window, { 2684, 1188 }, { 2684, 1188 }, 75, checker);
        expectHostResize (*instance, *window, { 400, 200 }, { 1060, 360 }, 34, checker);
        expectHostResize (*instance, *window, { 1250, 700 }, { 1250, 700 }, 35, checker);   // scale 1250 / 1220
    }

    pump (100);

    {
        // It opens again at that size where the display's work area has room for it and a host's
        // frame (48 across, 128 down), else at as much as there is: on a screen 1280 wide, 1232.
        // The top bar follows the scale: R(34 s), s = min (width / 1220, height / 540).
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto area = display != nullptr ? display->userArea : juce::Rectangle<int>();
        const Size reopened { juce::jmin (1250, area.getWidth() - 48), juce::jmin (700, area.getHeight() - 128) };
        const auto topBar = juce::roundToInt (34.0 * juce::jmin (reopened.x / 1220.0, reopened.y / 540.0));
        auto window = openWindow (*instance, checker);

        if (window != nullptr)
            expectWindow (*instance, *window, reopened, topBar, "the window opened again", checker);
    }

    pump (100);
    instance->releaseResources();
}

void checkWindowOnTheDisplay (juce::VST3PluginFormat& format, const juce::PluginDescription& description, Checker& checker)
{
    Checker::section ("window at the host's scale 1.2 on the display");
    test::prepareBareXServer();

    if (! checker.expect (isDisplay2560x1440(), "the host's display is 2560 x 1440"))
        return;

    // The plug-in's window opens at 1.2 times its own size: of the work area 2560 x 1440 less the
    // host's frame 48 x 128 it can have 2512 / 1.2 x 1312 / 1.2, rounded down.
    constexpr float hostScale = 1.2f;
    const Size fitted { 2093, 1093 };

    auto instance = createInstance (format, description, checker);

    if (instance == nullptr || ! checker.expect (restoreWindowSize (*instance, { 3000, 1500 }),
                                                 "restore a state whose window was 3000 x 1500"))
        return;

    instance->prepareToPlay (48000.0, 512);

    // As a host that keeps its own window's size between sessions and changes its interface scale
    // between them: opened at 1.2, then at 1 given the size its window had, then at 1.2 again.
    for (int round = 1; round <= 2; ++round)
    {
        const auto when = "opened at the host's scale 1.2 (" + juce::String (round) + ")";
        Size remembered;

        {
            auto window = openWindow (*instance, checker, hostScale);

            if (window == nullptr)
                return;

            const auto seen = waitForPluginWindow (*window);
            remembered = window->getViewSize();
            checker.expect (fitsWithTheHostsFrame (remembered) && fitsWithTheHostsFrame (seen.size),
                            when + ": the host's view is " + text (remembered) + " and the plug-in's window "
                                + text (seen.size) + ", with the host's frame inside 2560 x 1440");

            const auto saved = readSavedWindow (*instance);
            checker.expect (saved.width == fitted.x && saved.height == fitted.y,
                            when + ": the state saved the window as " + text ({ saved.width, saved.height })
                                + ", expected " + text (fitted));
        }

        pump (100);

        {
            auto window = openWindow (*instance, checker, 1.0f);

            if (window == nullptr)
                return;

            waitForPluginWindow (*window);
            window->resizeByHost (remembered);
            waitForPluginWindow (*window);
        }

        pump (100);
    }

    checker.expect (HostWindow::requestsOffTheMessageThread == 0,
                    "the plug-in's window asked for new sizes on the host's message thread only ("
                        + juce::String (HostWindow::requestsOffTheMessageThread.load()) + " requests came on another thread)");
    instance->releaseResources();
}

void checkWindowAtHostScales (juce::VST3PluginFormat& format, const juce::PluginDescription& description, Checker& checker)
{
    Checker::section ("a window made larger at the host's scale 1, opened at 1.5 and at 2");
    test::prepareBareXServer();

    if (! checker.expect (isDisplay2560x1440(), "the host's display is 2560 x 1440"))
        return;

    // Made 1616 x 953 by the user at the host's scale 1. Opened at 1.5 it would be 2424 x 1430 on
    // the screen, with a host's bars and title more than the screen's 1440 down. The room it has
    // is the work area less the frame 48 x 128, in its own pixels: at 1.5, 2512 / 1.5 = 1674.7
    // and 1312 / 1.5 = 874.7, so 1616 x 874, 2424 x 1311 on the screen; at 2, 1256 x 656, 2512 x
    // 1312 on the screen. The user can still make it larger by hand: 100 x 50 of its own pixels
    // beyond that.
    struct Case
    {
        float hostScale;
        Size fitted, onScreen, larger;
    };

    const Case cases[] { { 1.5f, { 1616, 874 }, { 2424, 1311 }, { 2574, 1386 } },
                         { 2.0f, { 1256, 656 }, { 2512, 1312 }, { 2712, 1412 } } };

    auto instance = createInstance (format, description, checker);

    if (instance == nullptr)
        return;

    instance->prepareToPlay (48000.0, 512);

    for (const auto& c : cases)
    {
        const auto when = "opened at the host's scale " + juce::String (c.hostScale, 1);

        {
            auto window = openWindow (*instance, checker, 1.0f);

            if (window == nullptr)
                return;

            waitForPluginWindow (*window);
            window->resizeByHost ({ 1616, 953 });
            waitForPluginWindow (*window);
            const auto saved = readSavedWindow (*instance);
            checker.expect (saved.width == 1616 && saved.height == 953,
                            "made larger at the host's scale 1: the state saved the window as " + text ({ saved.width, saved.height }));
        }

        pump (100);

        {
            // As a host that never lets a window shrink below the size it opened at: the first
            // size it sees must fit.
            auto window = openWindow (*instance, checker, c.hostScale, true);

            if (window == nullptr)
                return;

            const auto seen = waitForPluginWindow (*window);
            checker.expect (window->getViewSize() == c.onScreen && seen.size == c.onScreen,
                            when + ": the host's view is " + text (window->getViewSize()) + " and the plug-in's window "
                                + text (seen.size) + ", expected " + text (c.onScreen));
            checker.expect (fitsWithTheHostsFrame (seen.size),
                            when + ": the plug-in's window " + text (seen.size) + " with the host's frame fits 2560 x 1440");

            const auto saved = readSavedWindow (*instance);
            checker.expect (saved.width == c.fitted.x && saved.height == c.fitted.y,
                            when + ": the state saved the window as " + text ({ saved.width, saved.height })
                                + ", expected " + text (c.fitted));

            window->resizeByHost (c.larger);
            const auto enlarged = waitForPluginWindow (*window);
            checker.expect (window->getViewSize() == c.larger && enlarged.size == c.larger,
                            when + ": made larger by the host to " + text (c.larger) + ", the host's view is "
                                + text (window->getViewSize()) + " and the plug-in's window " + text (enlarged.size));
        }

        pump (100);
    }

    instance->releaseResources();
}

namespace
{
    /** Pumps until the condition holds or twenty seconds have passed; whether it holds. */
    bool pumpUntil (const std::function<bool()>& condition)
    {
        for (const Deadline deadline (20.0); ! deadline.passed();)
        {
            if (condition())
                return true;

            pump (20);
        }

        return condition();
    }

    /** The layout tree's reference strip switch, as the plug-in last saved it. */
    bool savedStripWanted (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        const auto xml = readPluginXml (state);
        const auto* ui = xml != nullptr ? xml->getChildByName ("UI") : nullptr;
        return ui != nullptr && ui->getBoolAttribute ("refStrip", false);
    }
}

void checkWindowInAHostThatNeverShrinksIt (juce::VST3PluginFormat& format, const juce::PluginDescription& description,
                                           Checker& checker)
{
    Checker::section ("the reference strip in a host that never shrinks the window, at the host's scales 1 and 1.5");
    test::prepareBareXServer();

    if (! checker.expect (isDisplay2560x1440(), "the host's display is 2560 x 1440"))
        return;

    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("kept tone.wav");

    if (! checker.expect (writeReferenceFile (file), "write the reference file " + file.getFullPathName()))
        return;

    // The user's window is 1220 x 800; the strip adds 124 to it (the window's scale is 1 at that
    // width). At the host's scale 1 the window opens at 1220 x 924. At 1.5 the display has room
    // for (1440 - 128) / 1.5 = 874 of the window's own pixels down: the graph gives up 50, and on
    // the screen the window is 1830 x 1311. Each round: the state saved and restored (a session
    // saved and opened again), the window opened in a host that keeps its first size as its
    // smallest, the reference removed and loaded again through the state; the window's size and
    // the saved height stay put throughout.
    const struct
    {
        float hostScale;
        Size opened;
    } cases[] { { 1.0f, { 1220, 924 } }, { 1.5f, { 1830, 1311 } } };

    // The file named by the state is installed a moment later. Installing one asks for the strip,
    // which the state given does not: the state saved says when it is in.
    const auto loadThroughTheState = [&file] (juce::AudioPluginInstance& instance)
    {
        return restoreEditedState (instance, [&file] (juce::XmlElement& xml)
        {
            if (auto* refFile = xml.getChildByName ("RefFile"))
                refFile->setAttribute ("path", file.getFullPathName());

            if (auto* ui = xml.getChildByName ("UI"))
                ui->setAttribute ("refStrip", false);
        }) && pumpUntil ([&instance] { return savedStripWanted (instance); });
    };

    for (const auto& c : cases)
    {
        const auto scale = "at the host's scale " + juce::String (c.hostScale, 1);
        auto instance = createInstance (format, description, checker);

        if (instance == nullptr || ! checker.expect (restoreWindowSize (*instance, { 1220, 800 }) && restoreWithReference (*instance, file)
                                                         && loadThroughTheState (*instance),
                                                     scale + ": restore a state with a window of 1220 x 800 and the reference file"))
            return;

        instance->prepareToPlay (48000.0, 512);

        for (int round = 1; round <= 3; ++round)
        {
            const auto when = scale + ", round " + juce::String (round);
            juce::MemoryBlock saved;
            instance->getStateInformation (saved);
            instance->setStateInformation (saved.getData(), (int) saved.getSize());

            auto window = openWindow (*instance, checker, c.hostScale, true);

            if (window == nullptr)
                return;

            const auto expectKept = [&] (const juce::String& step)
            {
                const auto seen = waitForPluginWindow (*window);
                const auto savedWindow = readSavedWindow (*instance);
                checker.expect (window->getViewSize() == c.opened && seen.size == c.opened,
                                when + ", " + step + ": the host's view is " + text (window->getViewSize())
                                    + " and the plug-in's window " + text (seen.size) + ", expected " + text (c.opened));
                checker.expect (fitsWithTheHostsFrame (seen.size),
                                when + ", " + step + ": the plug-in's window " + text (seen.size)
                                    + " with the host's frame fits 2560 x 1440");
                checker.expect (savedWindow.height == 800, when + ", " + step + ": the state saved the height "
                                                               + juce::String (savedWindow.height) + ", expected 800");
            };

            // The file restored stays installed until it is installed again.
            pump (500);
            expectKept ("opened");

            // Removed: the state names no file, and the window's next frames take the strip away.
            restoreEditedState (*instance, [] (juce::XmlElement& xml)
            {
                if (auto* refFile = xml.getChildByName ("RefFile"))
                    refFile->setAttribute ("path", juce::String());
            });
            pump (500);
            expectKept ("the reference removed");

            checker.expect (loadThroughTheState (*instance), when + ": the reference file is installed again");
            pump (500);
            expectKept ("the reference loaded again");
        }

        pump (100);
        instance->releaseResources();
    }
}

void checkWindowCycles (juce::VST3PluginFormat& format, const juce::PluginDescription& description, int cycles,
                        Checker& checker)
{
    Checker::section ("window opened and closed " + juce::String (cycles) + " times while audio runs");
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("cycle tone.wav");

    if (! checker.expect (writeReferenceFile (file), "write the reference file " + file.getFullPathName()))
        return;

    auto instance = createInstance (format, description, checker);

    if (instance == nullptr || ! checker.expect (restoreWithReference (*instance, file), "restore a state with the reference file"))
        return;

    instance->prepareToPlay (48000.0, 512);
    int64_t blocks = 0;

    {
        AudioThread audio (*instance);

        // The reference file is installed on the module's message thread.
        for (const Deadline deadline (20.0); ! deadline.passed() && audio.getSilentRun() < 20;)
            pump (25);

        checker.expect (audio.getSilentRun() >= 20, "the restored reference file is installed and plays");

        const auto threadsBefore = countThreads();
        // Resident memory climbs over the first dozen cycles while the glyph and image caches and
        // the allocator's arenas fill, and moves by a megabyte or two with the size the window
        // last had: the mean over 24 cycles (6 at each size) after the warm-up is compared with
        // the mean over the last 24.
        constexpr int warmUp = 12, span = 24;
        int64_t residentAfterFive = 0, residentAfterWarmUp = 0;
        std::vector<int64_t> resident;
        juce::String firstState;
        juce::StringArray residentByTen;
        int threadMismatches = 0;
       #if defined (__SANITIZE_ADDRESS__)
        // A window of 2684 x 1188 takes some ten seconds a cycle to paint under the sanitizer.
        const Size sizes[] { { 1300, 600 }, { 1640, 720 }, { 1060, 360 }, { 1500, 700 } };
       #else
        const Size sizes[] { { 1300, 600 }, { 1640, 720 }, { 1060, 360 }, { 2684, 1188 } };
       #endif

        juce::StringArray cycleSeconds;

        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            const auto cycleStart = juce::Time::getMillisecondCounterHiRes();

            {
                auto window = openWindow (*instance, checker);

                if (window == nullptr)
                    break;

                pump (60);   // a few frames
                window->resizeByHost (sizes[cycle % 4]);
                pump (30);
            }

            pump (20);

            // Threads the window started (none are expected) end by the time the window is gone.
            int threads = countThreads();

            for (const Deadline deadline (5.0); ! deadline.passed() && threads != threadsBefore; threads = countThreads())
                pump (20);

            if (threads != threadsBefore && threadMismatches++ == 0)
                checker.expect (false, "after cycle " + juce::String (cycle + 1) + " the process has " + juce::String (threads)
                                           + " threads, " + juce::String (threadsBefore) + " before the first");

            if (cycle == 0)
                firstState = stateWithoutWindowSize (*instance);

            resident.push_back (residentBytes());

            if (cycle == 4)
                residentAfterFive = resident.back();

            if (cycle == warmUp - 1)
                residentAfterWarmUp = resident.back();

            if (cycle < 12 || (cycle + 1) % 10 == 0)
                cycleSeconds.add (juce::String ((juce::Time::getMillisecondCounterHiRes() - cycleStart) / 1000.0, 2));

            if ((cycle + 1) % 10 == 0)
                residentByTen.add (juce::String ((double) resident.back() / (1024.0 * 1024.0), 1));

        }

        Checker::note ("resident memory every 10 cycles (MB): " + residentByTen.joinIntoString (" "));
        Checker::note ("seconds per cycle (the first 12, then every 10th): " + cycleSeconds.joinIntoString (" "));

        const auto lastState = stateWithoutWindowSize (*instance);
        checker.expect (lastState.isNotEmpty() && lastState == firstState,
                        "the states after the first and the last cycle differ only in the window size");
        checker.expect (lastState.contains (file.getFileName()), "the state still names the reference file");

        const auto mb = [] (int64_t bytes) { return juce::String ((double) bytes / (1024.0 * 1024.0), 1); };
        const auto meanMb = [&resident] (size_t from)
        {
            double sum = 0.0;

            for (auto i = from; i < from + span; ++i)
                sum += (double) resident[i];

            return sum / span / (1024.0 * 1024.0);
        };
        const auto measured = resident.size() >= (size_t) (warmUp + 2 * span);
        const auto grownMb = measured ? meanMb (resident.size() - span) - meanMb (warmUp) : 0.0;
        Checker::note ("resident memory after 5 cycles " + mb (residentAfterFive) + " MB, after " + juce::String (warmUp)
                       + " cycles " + mb (residentAfterWarmUp) + " MB; the mean of the last " + juce::String (span)
                       + " cycles against that of the " + juce::String (span) + " after the warm-up: grown by " + juce::String (grownMb, 2) + " MB");
       #if ! defined (__SANITIZE_ADDRESS__)
        if (measured)
            checker.expect (grownMb <= 2.0, "resident memory grew by " + juce::String (grownMb, 2) + " MB after the first "
                                                + juce::String (warmUp) + " cycles");
       #endif

        blocks = audio.getBlocks();
    }

    Checker::note (juce::String (blocks) + " audio blocks ran during the cycles");
    checker.expect (blocks > cycles, "the audio thread ran throughout");
    instance->releaseResources();
}

} // namespace tn::vst3host
