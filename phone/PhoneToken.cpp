#include "PhoneToken.h"

#include <cstring>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <bcrypt.h>
 #pragma comment (lib, "bcrypt")
#else
 #include <unistd.h>
#endif

namespace tn
{

static bool fillSecureRandom (unsigned char* bytes, size_t numBytes)
{
   #if JUCE_WINDOWS
    return BCryptGenRandom (nullptr, bytes, (ULONG) numBytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
   #else
    return getentropy (bytes, numBytes) == 0;
   #endif
}

juce::String drawPhoneToken()
{
    const auto alphabetSize = (unsigned) std::strlen (tokenAlphabet);
    // Bytes at or above the largest multiple of the alphabet's size are skipped, so every
    // character is equally likely.
    const auto limit = 256u - 256u % alphabetSize;
    juce::String token;

    while (token.length() < tokenLength)
    {
        unsigned char bytes[32];

        if (! fillSecureRandom (bytes, sizeof (bytes)))
            return {};

        for (auto b : bytes)
            if (b < limit && token.length() < tokenLength)
                token += juce::String::charToString ((juce::juce_wchar) tokenAlphabet[b % alphabetSize]);
    }

    return token;
}

} // namespace tn
