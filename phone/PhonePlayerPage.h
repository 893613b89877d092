#pragma once

#include <string_view>

namespace tn
{

/** The player page that phones load: one self-contained HTML document (UTF-8) whose script
    fetches the stream next to it, decodes the 24-bit frames and plays them with a short lead. */
std::string_view getPlayerPage();

} // namespace tn
