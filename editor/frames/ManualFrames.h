#pragma once

namespace tn
{

/** While on, windows do not run their frame update from the display's refresh: whoever switched
    it on (a test, the offline picture tool) calls TonmirraEditor::updateFrame with its own clock.
    Process-wide; off by default. */
void setManualFrames (bool on);
bool manualFrames();

} // namespace tn
