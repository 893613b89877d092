#include "WindowOnScreen.h"

#if JUCE_LINUX || JUCE_BSD
 #include <xcb/xcb.h>
 #include <xcb/xcbext.h>

 #include <cstdlib>
 #include <vector>
#endif

#include <utility>

namespace tn
{

#if JUCE_LINUX || JUCE_BSD

/** The connection, and the question about the pointer in flight. A question about the pointer is
    one QueryPointer for the window and one for each window from the root down to it, sent
    together: the pointer lies over the window when each of them says that its child under the
    pointer is the next one down. The windows around the window are learnt once (a QueryTree for
    each, one after another as their answers come) and learnt again when an answer says the pointer
    is not over the window, or a window around it has gone: a window manager or a host may have
    given it other parents. */
struct WindowOnScreen::Line
{
    explicit Line (xcb_connection_t* c) : connection (c), fd (xcb_get_file_descriptor (c)) {}

    ~Line()
    {
        if (listening)
            juce::LinuxEventLoop::unregisterFdCallback (fd);

        xcb_disconnect (connection);
    }

    bool isBroken() const { return xcb_connection_has_error (connection) != 0; }

    /** Starts a question about the pointer over the window (the X window) at that scale. */
    void ask (xcb_window_t asked, float platformScale)
    {
        if (asked != window)
            around.clear();

        window = asked;
        scale = platformScale;
        learntAgain = false;

        if (around.empty())
            askParentOf (window);
        else
            askPointer();

        xcb_flush (connection);
    }

    /** Reads what has come of the answers; the whole answer, once it is in, goes to deliver and
        ends the call (deliver may end this line's owner). */
    void read()
    {
        while (stage != Stage::idle)
        {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;

            if (isBroken())
            {
                stage = Stage::idle;   // no answer will come: the window counts as under the pointer
                return finish ({});
            }

            if (xcb_poll_for_reply (connection, waiting[received], &reply, &error) == 0)
                break;

            replies[received] = reply;   // null with an error
            std::free (error);

            if (++received < waiting.size())
                continue;

            if (stage == Stage::tree)
                treeAnswered();
            else
                pointerAnswered();

            if (stage == Stage::idle)
                return finish (answer);

            xcb_flush (connection);
        }

        // Events (none are asked for) and errors of requests without replies (none are sent).
        while (auto* event = xcb_poll_for_event (connection))
            std::free (event);
    }

    xcb_connection_t* const connection;
    const int fd;
    bool listening = false;
    std::function<void (PointerOnDisplay)> deliver;

    enum class Stage { idle, tree, pointer };
    Stage stage = Stage::idle;

private:
    void send (Stage s, std::vector<unsigned int> sequences)
    {
        freeReplies();
        stage = s;
        waiting = std::move (sequences);
        replies.assign (waiting.size(), nullptr);
        received = 0;
    }

    void askParentOf (xcb_window_t w)
    {
        send (Stage::tree, { xcb_query_tree (connection, w).sequence });
    }

    void askPointer()
    {
        std::vector<unsigned int> sequences { xcb_query_pointer (connection, root).sequence };

        for (auto w = around.rbegin(); w != around.rend(); ++w)
            sequences.push_back (xcb_query_pointer (connection, *w).sequence);

        send (Stage::pointer, std::move (sequences));
    }

    void treeAnswered()
    {
        auto* tree = static_cast<xcb_query_tree_reply_t*> (replies[0]);

        if (tree == nullptr)
        {
            // The window, or one around it, went while it was asked about.
            around.clear();
            answer = {};
            answer.overWindow = false;
            stage = Stage::idle;
            return;
        }

        around.push_back (around.empty() ? window : nextUp);
        root = tree->root;

        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            askPointer();
        else
            askParentOf (nextUp = tree->parent);
    }

    void pointerAnswered()
    {
        // replies: the root's, then those of the windows around the window from the top down,
        // the window's last.
        const auto count = replies.size();

        for (size_t i = 0; i < count; ++i)
        {
            if (replies[i] == nullptr)
            {
                around.clear();

                if (! std::exchange (learntAgain, true))
                {
                    askParentOf (window);   // a window around it went: learn them again
                    return;
                }

                answer = {};
                answer.overWindow = false;
                stage = Stage::idle;
                return;
            }
        }

        const auto* own = static_cast<xcb_query_pointer_reply_t*> (replies[count - 1]);
        answer = {};
        answer.buttonDown = (own->mask & (XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3
                                          | XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5)) != 0;
        answer.position = juce::Point<float> ((float) own->win_x, (float) own->win_y) / scale;
        answer.overWindow = own->same_screen != 0;

        // Each window's child under the pointer is the next one down.
        for (size_t i = 0; i + 1 < count && answer.overWindow; ++i)
        {
            const auto next = around[count - 2 - i];
            answer.overWindow = static_cast<xcb_query_pointer_reply_t*> (replies[i])->child == next;
        }

        if (! answer.overWindow)
            around.clear();

        stage = Stage::idle;
    }

    void finish (PointerOnDisplay result)
    {
        freeReplies();
        waiting.clear();

        if (deliver != nullptr)
            deliver (result);
    }

    void freeReplies()
    {
        for (auto* r : replies)
            std::free (r);

        replies.clear();
    }

    xcb_window_t window = 0, root = 0, nextUp = 0;
    std::vector<xcb_window_t> around;   // the window, its parent, ... up to its top-level window
    float scale = 1.0f;
    bool learntAgain = false;
    std::vector<unsigned int> waiting;
    std::vector<void*> replies;
    size_t received = 0;
    PointerOnDisplay answer;

    JUCE_DECLARE_NON_COPYABLE (Line)
};

WindowOnScreen::WindowOnScreen (juce::Component& w) : window (w) {}

WindowOnScreen::~WindowOnScreen() = default;

WindowOnScreen::Line* WindowOnScreen::getLine()
{
    if (! triedToOpen && window.getPeer() != nullptr)
    {
        triedToOpen = true;

        // The display the framework opened.
        juce::String name (std::getenv ("DISPLAY"));
        auto* connection = xcb_connect (name.isEmpty() ? ":0.0" : name.toRawUTF8(), nullptr);

        if (xcb_connection_has_error (connection) != 0)
        {
            xcb_disconnect (connection);
            return nullptr;
        }

        line = std::make_shared<Line> (connection);

        line->deliver = [this] (PointerOnDisplay answer)
        {
            if (onPointer != nullptr)
                onPointer (answer);
        };

        // Answers are read as they come; the callback outlives neither the line nor its owner.
        juce::LinuxEventLoop::registerFdCallback (line->fd, [weak = std::weak_ptr<Line> (line)] (int)
        {
            if (auto kept = weak.lock())
                kept->read();
        });

        line->listening = true;
    }

    return line != nullptr && ! line->isBroken() ? line.get() : nullptr;
}

bool WindowOnScreen::isOnScreen()
{
    if (! isVisibleInWindow (window))
        return false;

    auto* peer = window.getPeer();

    if (peer == nullptr)
        return false;

    auto* l = getLine();

    if (l == nullptr)
        return true;

    xcb_generic_error_t* error = nullptr;
    const auto handle = (xcb_window_t) (juce::pointer_sized_uint) peer->getNativeHandle();
    auto* attributes = xcb_get_window_attributes_reply (l->connection, xcb_get_window_attributes (l->connection, handle), &error);
    std::free (error);

    if (attributes == nullptr)
        return true;

    // A window is viewable when it and all its ancestors are mapped.
    const auto viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free (attributes);
    return viewable;
}

void WindowOnScreen::askPointer()
{
    auto* peer = window.getPeer();
    auto* l = peer != nullptr ? getLine() : nullptr;

    if (l == nullptr)
    {
        if (onPointer != nullptr)
            onPointer ({});

        return;
    }

    const auto kept = line;   // the answer may close the window, and this with it

    if (kept->stage != Line::Stage::idle)
        return kept->read();

    kept->ask ((xcb_window_t) (juce::pointer_sized_uint) peer->getNativeHandle(), (float) peer->getPlatformScaleFactor());
}

bool WindowOnScreen::isAskingPointer() const
{
    return line != nullptr && line->stage != Line::Stage::idle;
}

#else

struct WindowOnScreen::Line {};

WindowOnScreen::WindowOnScreen (juce::Component& w) : window (w) {}
WindowOnScreen::~WindowOnScreen() = default;
WindowOnScreen::Line* WindowOnScreen::getLine() { return nullptr; }
bool WindowOnScreen::isOnScreen() { return isVisibleInWindow (window); }
bool WindowOnScreen::isAskingPointer() const { return false; }

void WindowOnScreen::askPointer()
{
    if (onPointer != nullptr)
        onPointer ({});
}

#endif

bool WindowOnScreen::isVisibleInWindow (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return true;
}

} // namespace tn
