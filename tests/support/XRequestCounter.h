#pragma once

// Counts the requests one client of the X server sends, by their core opcode, through the RECORD
// extension on two connections of its own: requests that wait for a reply (GetWindowAttributes,
// GetGeometry, QueryPointer ...) are the client's round trips. The client is named by any
// resource it created, a window say. Include it last: the system's headers define plain names.

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <array>

namespace tn::test
{

class XRequestCounter
{
public:
    explicit XRequestCounter (XID resourceOfTheClient)
        : control (XOpenDisplay (nullptr)), data (XOpenDisplay (nullptr))
    {
        int major = 0, minor = 0;

        if (control == nullptr || data == nullptr || ! XRecordQueryVersion (control, &major, &minor))
            return;

        auto* range = XRecordAllocRange();
        range->core_requests.first = 1;
        range->core_requests.last = 127;
        XRecordClientSpec client = resourceOfTheClient;
        context = XRecordCreateContext (control, 0, &client, 1, &range, 1);
        XFree (range);
        XSync (control, False);

        if (context != 0)
            XRecordEnableContextAsync (data, context, intercepted, reinterpret_cast<XPointer> (this));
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
    }

    /** Requests of that opcode since the last restart, read from the server now. */
    int count (int opcode)
    {
        read();
        return counts[(size_t) opcode & 0x7f];
    }

    /** Requests of the client that wait for a reply, since the last restart. */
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
            // A round trip on the control connection: what the client sent before it is in the
            // data connection's stream once it returns.
            XSync (control, False);
            XRecordProcessReplies (data);
        }
    }

    static void intercepted (XPointer self, XRecordInterceptData* recorded)
    {
        if (recorded->category == XRecordFromClient && recorded->data_len > 0)
            ++reinterpret_cast<XRequestCounter*> (self)->counts[recorded->data[0] & 0x7f];

        XRecordFreeData (recorded);
    }

    Display* control;
    Display* data;
    XRecordContext context = 0;
    std::array<int, 128> counts {};
};

} // namespace tn::test
