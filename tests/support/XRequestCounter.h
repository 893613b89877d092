#pragma once

// Counts the requests that clients of the X server send, by their core opcode, through the RECORD
// extension on two connections of its own: requests that wait for a reply (GetWindowAttributes,
// GetGeometry, QueryPointer ...) are round trips. One client is named by any resource it created,
// a window say; XRecordAllClients counts every client (of every process on the server), and then
// the requests about one window tell what was asked about it. Every reading waits until the server
// has recorded a request of the counter's own, sent then: what any client did before the reading is
// counted in it, and never in the next (on a loaded machine the server may write the recorded
// requests after it answers the counter's own connection). Include it last: the system's headers
// define plain names.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <poll.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace tn::test
{

class XRequestCounter
{
public:
    /** clients: a resource of the client to count, or XRecordAllClients. window: the window
        whose requests about it countAbout counts. */
    explicit XRequestCounter (XID clients, XID window = 0)
        : control (XOpenDisplay (nullptr)), data (XOpenDisplay (nullptr)), aboutWindow ((uint32_t) window)
    {
        int major = 0, minor = 0;

        if (control == nullptr || data == nullptr || ! XRecordQueryVersion (control, &major, &minor))
            return;

        auto* range = XRecordAllocRange();
        range->core_requests.first = 1;
        range->core_requests.last = 127;
        marker = XCreatePixmap (control, DefaultRootWindow (control), 1, 1, (unsigned int) DefaultDepth (control, DefaultScreen (control)));
        XRecordClientSpec recorded[] = { clients, marker };   // the clients counted, and this counter
        context = XRecordCreateContext (control, 0, recorded, clients == XRecordAllClients ? 1 : 2, &range, 1);
        XFree (range);
        XSync (control, False);

        if (context != 0)
        {
            XRecordEnableContextAsync (data, context, intercepted, reinterpret_cast<XPointer> (this));
            restart();
        }
    }

    ~XRequestCounter()
    {
        if (context != 0)
        {
            XRecordDisableContext (control, context);
            XSync (control, False);
            XRecordProcessReplies (data);
            XRecordFreeContext (control, context);
        }

        if (marker != 0)
            XFreePixmap (control, marker);

        if (data != nullptr)
            XCloseDisplay (data);

        if (control != nullptr)
            XCloseDisplay (control);
    }

    bool isRecording() const { return context != 0; }

    /** Reads what the server has recorded so far, then forgets the counts. */
    void restart()
    {
        read();
        counts.fill (0);
        countsAbout.fill (0);
    }

    /** Requests of that opcode since the last restart, read from the server now. */
    int count (int opcode)
    {
        read();
        return counts[(size_t) opcode & 0x7f];
    }

    /** Requests of that opcode whose first argument is the window given (as GetWindowAttributes
        and GetGeometry name the window they ask about), since the last restart. */
    int countAbout (int opcode)
    {
        read();
        return countsAbout[(size_t) opcode & 0x7f];
    }

    /** The opcodes counted since the last restart and how often, for a failure's message. */
    std::string describe()
    {
        read();
        std::string text;

        for (size_t opcode = 0; opcode < counts.size(); ++opcode)
            if (counts[opcode] > 0)
                text += "opcode " + std::to_string (opcode) + ": " + std::to_string (counts[opcode]) + "; ";

        return text;
    }

    /** Requests that wait for a reply, since the last restart. */
    int roundTrips()
    {
        read();
        int n = 0;

        for (auto opcode : { X_GetWindowAttributes, X_GetGeometry, X_QueryTree, X_InternAtom, X_GetAtomName,
                             X_GetProperty, X_ListProperties, X_GetSelectionOwner, X_GrabPointer, X_GrabKeyboard,
                             X_QueryPointer, X_GetMotionEvents, X_TranslateCoords, X_GetInputFocus, X_QueryKeymap,
                             X_QueryFont, X_QueryTextExtents, X_ListFonts, X_GetImage, X_AllocColor, X_QueryColors,
                             X_QueryExtension, X_GetKeyboardMapping, X_GetPointerMapping })
            n += counts[(size_t) opcode];

        return n;
    }

private:
    void read()
    {
        if (context != 0)
        {
            // The marker: a request of this counter's own, recorded after everything the server
            // did before it. Its reply can come before the records that precede it in the data
            // connection's stream: read that until the marker is in.
            markerSeen = false;
            ::Window root = 0;
            int x = 0, y = 0;
            unsigned int width = 0, height = 0, border = 0, depth = 0;
            XGetGeometry (control, marker, &root, &x, &y, &width, &height, &border, &depth);

            pollfd connection { ConnectionNumber (data), POLLIN, 0 };

            for (int waited = 0; waited < 5000; waited += 10)
            {
                XRecordProcessReplies (data);

                if (markerSeen)
                    return;

                poll (&connection, 1, 10);
            }

            ADD_FAILURE() << "the X server did not record the request counter's own marker within 5 s: the counts are not known";
        }
    }

    static void intercepted (XPointer self, XRecordInterceptData* recorded)
    {
        auto& counter = *reinterpret_cast<XRequestCounter*> (self);

        if (recorded->category == XRecordFromClient && recorded->data_len > 0)
        {
            const auto opcode = (size_t) (recorded->data[0] & 0x7f);

            // The request's first four-byte argument (data_len counts four-byte units).
            uint32_t argument = 0;

            if (recorded->data_len >= 2 && ! recorded->client_swapped)
                std::memcpy (&argument, recorded->data + 4, sizeof (argument));

            if (opcode == X_GetGeometry && argument == counter.marker)
            {
                counter.markerSeen = true;
                counter.ownClient = recorded->id_base;
            }
            else if (recorded->id_base != counter.ownClient)
            {
                ++counter.counts[opcode];

                if (counter.aboutWindow != 0 && argument == counter.aboutWindow)
                    ++counter.countsAbout[opcode];
            }
        }

        XRecordFreeData (recorded);
    }

    Display* control;
    Display* data;
    uint32_t aboutWindow;
    XRecordContext context = 0;
    Pixmap marker = 0;
    bool markerSeen = false;
    XID ownClient = 0;   // the control connection, known from its first marker
    std::array<int, 128> counts {}, countsAbout {};
};

} // namespace tn::test
