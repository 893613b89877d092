// Built on its own (never in a unity batch): it includes the X11 headers through the framework,
// which define plain names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "DisplayErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>
#endif

namespace tn
{

#if JUCE_LINUX || JUCE_BSD

namespace
{
    // Xlib's hook that turns an error as the server sent it into the error the handler gets
    // (XESetWireToError, declared for extensions' use in Xlibint.h; the error as sent is not
    // looked at here). It is the display's own.
    using WireToError = Bool (*) (Display*, XErrorEvent*, void*);

    /** Returning False keeps the error from the handler; the request that caused it still fails. */
    Bool dropError (Display*, XErrorEvent*, void*)
    {
        return False;
    }
}

void keepVanishedWindowErrorsFromTheHost()
{
    static Display* filtered = nullptr;

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr || display == filtered)
        return;

    // The framework loads the X library by name; this asks the one it loaded.
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

    if (library == nullptr)
        return;

    using SetWireToError = WireToError (*) (Display*, int, WireToError);

    if (auto set = reinterpret_cast<SetWireToError> (dlsym (library, "XESetWireToError")))
    {
        set (display, BadWindow, dropError);
        set (display, BadDrawable, dropError);
        filtered = display;
    }

    dlclose (library);
}

#else

void keepVanishedWindowErrorsFromTheHost() {}

#endif

} // namespace tn
