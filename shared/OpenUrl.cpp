#include "OpenUrl.h"

#include "UpdateCheck.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>
 #include <vector>
#endif

namespace vl
{

namespace
{
    constexpr int maxEmailLength = 254;

    using Opener = std::function<bool (const juce::String&)>;

    Opener& urlOpener()
    {
        static Opener opener;
        return opener;
    }

    Opener& folderOpener()
    {
        static Opener opener;
        return opener;
    }

    bool isPlainEmailAddress (const juce::String& address)
    {
        const auto at = address.indexOfChar ('@');

        return address.length() <= maxEmailLength
            && at > 0 && at == address.lastIndexOfChar ('@') && at < address.length() - 1
            && address.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-@");
    }

    bool holdsControlCharacter (const juce::String& text)
    {
        for (auto c : text)
            if (c < 0x20 || c == 0x7f)
                return true;

        return false;
    }

   #if JUCE_LINUX || JUCE_BSD
    /** Starts the desktop's opener with one argument, without a shell and without waiting for it:
        an intermediate child starts it in a session of its own and ends at once, so nothing is
        left for this process to reap. */
    bool startSystemOpener (const juce::String& argument)
    {
        std::string program ("xdg-open");
        std::string text (argument.toRawUTF8());
        char* const argv[] { program.data(), text.data(), nullptr };

        const auto child = fork();

        if (child < 0)
            return false;

        if (child == 0)
        {
            setsid();

            if (fork() == 0)
            {
                execvp (argv[0], argv);
                _exit (127);
            }

            _exit (0);
        }

        int status = 0;

        while (waitpid (child, &status, 0) < 0)
            if (errno != EINTR)
                return false;

        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }
   #endif
}

bool isSafeLinkUrl (const juce::String& url)
{
    if (url.startsWith ("mailto:"))
        return isPlainEmailAddress (url.substring (7));

    // A plain web address obeys the same character rules as a secure one.
    if (url.startsWith ("http://"))
        return isSafeDownloadUrl ("https://" + url.substring (7));

    return isSafeDownloadUrl (url);
}

bool openUrl (const juce::String& url)
{
    if (! isSafeLinkUrl (url))
        return false;

    if (const auto& opener = urlOpener())
        return opener (url);

   #if JUCE_LINUX || JUCE_BSD
    return startSystemOpener (url);   // the framework's launch would hand it to a shell
   #else
    return juce::URL (url).launchInDefaultBrowser();
   #endif
}

void setUrlOpener (std::function<bool (const juce::String&)> opener)
{
    urlOpener() = std::move (opener);
}

bool openFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty() || holdsControlCharacter (path) || ! folder.isDirectory())
        return false;

    if (const auto& opener = folderOpener())
        return opener (path);

   #if JUCE_LINUX || JUCE_BSD
    return startSystemOpener (path);   // the framework's startAsProcess would hand it to a shell
   #else
    return folder.startAsProcess();    // the system's shell-free document launch here
   #endif
}

void setFolderOpener (std::function<bool (const juce::String&)> opener)
{
    folderOpener() = std::move (opener);
}

} // namespace vl
