#pragma once

// Crafted XML documents that the framework's parser cannot survive or takes minutes over, as they
// arrive in host chunks, preset files, "My Default" and the settings files; and a host thread with
// the small stack some hosts give the threads they restore states on.

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace tn::test
{

struct HostileXml
{
    const char* name;
    std::string bytes;
};

/** The documents, each with the given root element (and, where it matters, nested levels deep:
    2000 overflow a 512 KB thread stack, 100000 the main thread's). */
inline std::vector<HostileXml> hostileXmlDocuments (const std::string& root, int levels)
{
    const auto repeated = [] (const std::string& s, int n)
    {
        std::string r;
        r.reserve (s.size() * (size_t) n);

        for (int i = 0; i < n; ++i)
            r += s;

        return r;
    };

    const std::string open = "<" + root + ">", close = "</" + root + ">";

    return {
        // The parser's lookup of sub-entities resolves this entity to itself, without end.
        { "entity naming itself", "<!DOCTYPE x [<!ENTITY a \"&xa;\">]><" + root + " b=\"&a;\"/>" },
        // A 10 KB entity referenced 1600 times: minutes of quadratic expansion.
        { "entity referenced 1600 times",
          "<!DOCTYPE x [<!ENTITY a \"" + std::string (10000, 'A') + "\">]><" + root + " b=\"" + repeated ("&a;", 1600) + "\"/>" },
        // The parser ends a document type where its '<' and '>' balance: the close tags inside it
        // are no elements, and the nesting after it is.
        { "nesting behind a document type",
          "<!DOCTYPE x <" + repeated ("</a>", levels) + ">>" + open + repeated ("<a>", levels + 25) + repeated ("</a>", levels + 25) + close },
        // The parser stops reading a tag at a stray quote and reads on after it, into the nesting
        // that the quote seems to enclose.
        { "nesting behind a stray quote", open + "<q '>" + repeated ("<a>", levels) + "'/>" + repeated ("</a>", levels) + close },
        // A reference the parser reads up to the next ';' and then parses as elements.
        { "elements in a reference", open + "&" + repeated ("<a>", levels) + ";" + close },
        { "plain nesting", open + repeated ("<a>", levels) + repeated ("</a>", levels) + close },
    };
}

/** Runs the function on a thread with a stack of that size, as a host's thread, and waits. */
inline void runOnHostThread (std::function<void()> function, size_t stackBytes = 512 * 1024)
{
    struct HostThread : juce::Thread
    {
        HostThread (std::function<void()> f, size_t stack) : juce::Thread ("host", stack), work (std::move (f)) {}
        void run() override   { work(); }
        std::function<void()> work;
    };

    HostThread thread (std::move (function), stackBytes);
    thread.startThread();
    thread.waitForThreadToExit (-1);
}

} // namespace tn::test
