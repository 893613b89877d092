#pragma once

#include "../engine/TonmirraProcessor.h"
#include "../shared/DragValue.h"
#include "../shared/Fonts.h"
#include "../shared/LookAndFeel.h"
#include "../shared/MenuButton.h"
#include "../shared/SectionHeader.h"
#include "../shared/Segments.h"
#include "../shared/UpdateCheck.h"
#include "../views/DropOverlay.h"
#include "../views/bands/BandStrip.h"
#include "../views/dynamics/DynamicsPanel.h"
#include "../views/graph/GraphComponent.h"
#include "../views/refpill/RefPill.h"
#include "../views/refstrip/RefStrip.h"
#include "../views/scope/StereoScope.h"
#include "buttons/IconButton.h"
#include "buttons/PhoneButton.h"
#include "display/ChooserWindow.h"
#include "display/HiddenWindowWatch.h"
#include "display/PointerWatch.h"
#include "frames/FrameClock.h"
#include "layout/SizeRules.h"
#include "layout/StripRoom.h"
#include "layout/WindowLayout.h"
#include "menu/MainMenu.h"
#include "menu/OwnedCallOut.h"
#include "menu/PresetActions.h"
#include "menu/SavePresetDialog.h"
#include "menu/TipsWindow.h"
#include "panels/MatchStatus.h"
#include "send/SendPanel.h"
#include "update/UpdateNotice.h"
#include "WindowGround.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace tn
{

/** The plug-in's window: the top bar, the optional reference strip, the spectrum graph with its
    controls bar and band strip, the dynamics panel and the stereo scope. It polls the processor on
    every display frame, keeps its layout in the processor's "UI" tree and closes everything it
    opened (menu, dialogs, call-outs, the file chooser) when it goes. Message thread only. */
class TonmirraEditor : public juce::AudioProcessorEditor,
                       public juce::FileDragAndDropTarget
{
public:
    explicit TonmirraEditor (TonmirraProcessor&);
    ~TonmirraEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The host's scale for the whole window: a window that it makes larger than the room the
        display it opens on has for it and the host's frame is brought back inside, at once and
        again once it is on the display (EditorSize.cpp). */
    void setScaleFactor (float newScale) override;
    void parentHierarchyChanged() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Per-frame update (EditorFrame.cpp).

    /** One display frame at time t (seconds): polls the analysis, the parameters, the reference,
        the send link and the per-user settings. */
    void updateFrame (double seconds);
    void updateReferenceText();
    void refreshControls();

    // Size rules (EditorSize.cpp).
    float computeUiScale (int stripDesignHeight) const;
    int getContentWidth() const;
    int getMinimumWidth() const;
    int getMinimumHeight() const;
    int getTopBarHeight() const;
    int getRefStripHeight() const;
    int getTopBarWidth() const;
    int getTopBarWidthWrapped() const;
    bool shouldShowRefStrip() const;
    void updateRefStripVisibility();
    void updateSizeLimits();
    void resizeForPanels (int wantedWidth);
    /** New limits, the window raised to at least its minimum size (position kept), laid out anew. */
    void growToMinimumSize();
    bool anyOtherPanelShown (const juce::Button& except) const;
    void toggleSection (vl::SectionHeader& header, const juce::Identifier& key);
    void setSidebarVisible (bool on);
    void setSkin (int index);

    // Layout state (EditorLayoutState.cpp).
    void restoreLayout();
    void setGraphVisible (bool on);
    void setStereoVisible (bool on);
    void setDynamicsVisible (bool on);
    void setBandStripVisible (bool on);
    void setSoloBands (int count);
    void toggleRefStrip();
    void saveZoom (float lowHz, float highHz, float topDb, float bottomDb);
    void saveGraphLegend (bool mixShown, bool refShown);
    void saveScopeLegend (bool mixShown, bool refShown);

    // Files (EditorFiles.cpp).
    void chooseReferenceFile();

    /** The first path that names an existing file of an extension the formats read, else an empty
        file. Relative paths are refused without being turned into files. */
    static juce::File findDroppableFile (const juce::StringArray& paths, juce::AudioFormatManager& formats);

    /** Whether a path names a file the formats read, judged by its extension alone. */
    static bool hasDroppableExtension (const juce::String& path, juce::AudioFormatManager& formats);

    // Menu, update notices, about, phone, advanced (EditorReactions.cpp).
    void showMenu();
    juce::PopupMenu buildMenu();
    void updateTooltipWindow();
    void setTextSize (int size);
    std::pair<float, float> setGraphRange (float lowHz, float highHz);
    void showUpdateNotice (const vl::UpdateInfo& info);
    void openUpdatePage();
    void showAbout();
    void showPhone();
    void showAdvanced();

    /** What a test or the picture tool looks at. */
    float getUiScale() const noexcept                { return uiScale; }
    bool isWrapped() const noexcept                  { return wrapped; }
    bool isRefStripShown() const noexcept            { return refStripShown; }
    bool isSidebarShown() const noexcept             { return sidebarShown; }
    bool isGraphShown() const noexcept               { return graphShown; }
    TonmirraProcessor& getProcessor() noexcept       { return processor; }

    /** Makes the reference chooser; tests replace it. By default the framework's chooser with the
        title "Choose a reference song", the patterns of every registered audio format and, for
        the framework's own dialog (where the system has none), the parent component that shows
        it over this window at its scale (ChooserWindow). */
    std::function<std::unique_ptr<juce::FileChooser> (const juce::String& title, const juce::String& patterns,
                                                      juce::Component& dialogParent)> makeFileChooser;

private:
    friend struct EditorTestAccess;

    SizeInputs currentSizeInputs() const;

    /** The reference strip appears in, or goes from, a window of that size whose user's height
        was userHeight (updateRefStripVisibility). */
    void showRefStrip (juce::Point<int> size, int userHeight);
    void hideRefStrip (juce::Point<int> size, int userHeight);

    /** The window height the layout saves as the user's: the window's own, less the reference
        strip while it is shown, unless the host or the display kept the window from following
        the strip (StripRoom). */
    int getUserHeight() const;

    /** Applies the current resize limits and then a size of at least the minimum, in one step. */
    void applySize (int width, int height);

    /** The window brought inside the room its display has for it, as far as its minimum size
        allows; true when that changed its size. */
    bool fitToDisplay();

    /** Posts fitToDisplay once a fit is asked for and the window is on a display. */
    void fitOnceOnDisplay();

    /** The room the display the window is on has for it and a host's frame around it, in the
        window's own pixels, which the host's scale makes larger (getRoomOnDisplay). Before the
        window is on a display, the main display's. 0 x 0 without a display. */
    juce::Point<int> getRoomOnDisplay() const;

    LayoutInputs currentLayoutInputs();
    void placeCrossoverValues();
    void setLabelText (juce::Label& label, const juce::String& text);

    // Reactions (EditorReactions.cpp).
    void bandButtonClicked (int index);
    void bandStripClicked (int band);
    void monoSideClicked (int index);
    void crossoverChanged (int index, float hz, int phase);
    void setParameterAsGesture (const char* id, float normalisedValue);
    void flipParameter (const char* id);
    void sendClicked();
    void slotClicked (int index);
    void endCrossoverGesture();
    void clearReference();
    void applyTextSize (int size);

    /** Closes the menu, the dialogs, the call-outs and the chooser; ends a crossover gesture the
        graph left open. */
    void closeEverythingOpened();

    /** Closes the reference chooser, whichever it is (the system's, or the framework's dialog in
        its window), with nothing chosen. */
    void closeChooser();

    /** Whether the window shows: it has a desktop window and it and its parents are visible, and
        its frame clock runs (it stops once the display no longer shows the window, as when a host
        hides a closed plug-in window). */
    bool isWindowShown() const;

    TonmirraProcessor& processor;
    std::shared_ptr<vl::FontHolder> fontHolder;
    vl::LookAndFeel lookAndFeel;
    TipsWindow tipsWindow { *this };
    WindowOnScreen windowOnScreen { *this };                 // the window's line to the display
    PointerWatch pointerWatch { *this, windowOnScreen };   // hover and tips go when the pointer has gone

    GraphComponent graph;
    StereoScope stereoScope;
    DynamicsPanel dynamicsPanel;
    BandStrip bandStrip;
    RefPill refPill;
    RefStrip refStrip;
    DropOverlay dropOverlay;
    std::unique_ptr<ChooserWindow> chooserWindow;   // destroyed after the chooser that shows in it
    std::unique_ptr<juce::FileChooser> fileChooser;
    HiddenWindowWatch chooserWatch { [this] { return isWindowShown(); }, [this] { closeChooser(); } };   // armed while the chooser is open
    bool refStripShown = false;
    int refStripAddedHeight = 0;
    StripRoom stripRoom;

    vl::SectionHeader bandsHeader { "BANDS" }, analysisHeader { "ANALYSIS" }, displayHeader { "DISPLAY" };
    juce::Label speedLabel, smoothingLabel, tiltLabel;
    vl::Segments listenSegments;
    vl::Segments smoothingSegments;
    vl::Segments tiltSegments;
    juce::ComboBox speedBox;
    vl::MenuButton menuButton;
    juce::TextButton lowButton { "Low" }, midButton { "Mid" }, highButton { "High" };
    vl::DragValue xoverLowValue, xoverHighValue;
    juce::TextButton monoButton { "Mono" }, sideButton { "Side" };
    MatchStatus matchStatus;
    juce::TextButton updateButton { "Update" };
    bool matchShownInLayout = false;
    bool listenLabelShown = true;
    vl::UpdateInfo updateInfo;
    int appliedSkin = -1, appliedTextSize = -1;
    IconButton holdButton { "Hold", 4 }, resetButton { "Reset", 5 };
    juce::TextButton matchButton { "LUFS Match" };
    juce::TextButton relativeButton { "Relative dB" };
    juce::TextButton controlsButton { "Hide Controls" };
    IconButton spectrumButton { "Spectrum", 0 }, bandSummaryButton { "Band Summary", 1 },
               dynamicsButton { "Dynamics", 2 }, stereoButton { "Stereo Scope", 3 };
    PhoneButton phoneButton;
    juce::TextButton sendButton { "Send" };
    std::array<juce::TextButton, 3> slotButtons;
    bool slotButtonsShown = false;
    SendPanel sendPanel;
    bool sendingInLayout = false;
    int linkFrameCounter = 0;

    // What the window opens; each closes with the window, before any member above goes.
    MainMenu mainMenu;
    PresetActions presetActions;
    SavePresetDialog savePresetDialog;
    UpdateNotice updateNotice;
    OwnedCallOut aboutCallOut, phoneCallOut, advancedCallOut;

    std::unique_ptr<juce::ComboBoxParameterAttachment> speedAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> holdAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> matchAttachment;

    double lastFrameTime = 0.0;
    float uiScale = 1.0f;
    bool fitAsked = false;          // a new scale waits for the window to be on a display
    bool fitAtNextResize = false;   // a new scale waits for the size the host's wrapper gives next
    bool wrapped = false, makerTitleShown = true, compactTopRow = false, compactSecondRow = false;
    juce::Rectangle<int> controlsBarBounds, controlsDividerBounds;
    WindowLayout layout;   // the last layout, which paint draws from
    WindowGround ground { *this };   // under every child; the opaque views paint their corners with it
    bool graphShown = true, sidebarShown = true;
    int lastSerial = 0;
    AnalysisSnapshot frameSnapshot;   // the latest snapshot copied
    int snapshotsCopied = 0;
    int framesRun = 0;
    std::array<int, 7> summaryInputs { -1, -1, -1, -1, -1, -1, -1 };   // what the section summaries last said
    juce::String shownReferencePath, shownReferenceName;                // the pill's name, made once per path
    int openCrossoverGesture = -1;   // the crossover (0, 1) whose host gesture the graph began and has not ended

    /** The end of every paint of the window, for the frame clock. */
    void paintOverChildren (juce::Graphics&) override;

    // Declared last: destroyed first, so no frame runs on a half-destroyed window.
    FrameClock vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonmirraEditor)
};

} // namespace tn
