# Three changes to JUCE's Linux window code: juce_gui_basics is compiled from a copy in the build tree
# with the changes made to it.
#
# A Linux window of JUCE paints from a timer at the display's refresh rate (100 Hz where the display
# reports none), and that timer ticks all the time, each tick waking JUCE's timer thread and the
# message thread: a few percent of a core with nothing on the screen moving. With the first change,
# the timer rests at one tick a second once the window has had nothing to paint and no refresh
# listener for a quarter of a second; a repaint brings it back to the display rate at once, and a
# refresh listener added meanwhile (nothing of ours adds one) at the next resting tick. The resting
# ticks still free the window's back buffer after three seconds without a paint, as before.
# The second: where the display reports no refresh rate (virtual and remote displays), the window
# paints at 60 Hz, the rate of the app's own animation frames, instead of 100 Hz: the 40 ticks more
# would paint nothing new.
# The third: JUCE reads X events when the connection's socket becomes readable. Destroying a window
# (a menu that closes) waits for the X server with a sync, which reads whatever events have arrived
# into Xlib's queue, among them the Expose of the window the menu uncovered; the socket then has
# nothing more to read, so those events would wait for the next one to arrive (a mouse move) and
# the closed menu's picture would stay on the window until then. After such a sync, events left in
# Xlib's queue are dispatched from the message loop at once.

set(KELVANTO_JUCE_PATCHED_MODULES ${CMAKE_BINARY_DIR}/juce_patched)
set(juce_windowing_file juce_gui_basics/native/juce_linux_Windowing.cpp)
set(juce_x_window_system_file juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp)

# Replaces the one `old` text in the variable named `content` with `new`; stops the configure
# step when the text is not there exactly once (another JUCE version).
function(kelvanto_juce_patch_replace content old new)
    string(FIND "${${content}}" "${old}" first)
    string(FIND "${${content}}" "${old}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "The JUCE patch does not fit JUCE's ${content} file: expected once:\n${old}")
    endif()
    string(REPLACE "${old}" "${new}" patched "${${content}}")
    set(${content} "${patched}" PARENT_SCOPE)
endfunction()

# The changed files are left out of the copy, which would otherwise put the originals back each time.
file(COPY ${JUCE_MODULES_DIR}/juce_gui_basics DESTINATION ${KELVANTO_JUCE_PATCHED_MODULES}
    PATTERN juce_linux_Windowing.cpp EXCLUDE
    PATTERN juce_linux_XWindowSystem.cpp EXCLUDE)
file(READ ${JUCE_MODULES_DIR}/${juce_windowing_file} windowing)
file(READ ${JUCE_MODULES_DIR}/${juce_x_window_system_file} x_window_system)

kelvanto_juce_patch_replace(windowing
[[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }
]]
[[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        // Kelvanto: a resting refresh timer goes back to the display rate for this paint.
        if (vBlankTimerResting)
        {
            lastVBlankWork = Time::getApproximateMillisecondCounter();
            updateVBlankTimer();
        }
    }
]])

kelvanto_juce_patch_replace(windowing
[[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }
]]
[[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }

        // Kelvanto: whether a paint waits, or one sent to the X server is not finished yet.
        bool hasPendingPaints() const
        {
            return ! regionsNeedingRepaint.isEmpty()
                || XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) > 0;
        }
]])

kelvanto_juce_patch_replace(windowing
[[
    void onVBlank()
    {
        vBlankListeners.call ([] (auto& l) { l.onVBlank(); });

        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }
]]
[[
    void onVBlank()
    {
        const auto hadWork = ! vBlankListeners.isEmpty() || (repainter != nullptr && repainter->hasPendingPaints());

        vBlankListeners.call ([] (auto& l) { l.onVBlank(); });

        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        restOrWakeVBlankTimer (hadWork);
    }

    // Kelvanto: the refresh timer rests while the window has nothing to paint and no listener.
    void restOrWakeVBlankTimer (bool hadWork)
    {
        const auto now = Time::getApproximateMillisecondCounter();

        if (hadWork)
        {
            lastVBlankWork = now;

            if (vBlankTimerResting)
                updateVBlankTimer();
        }
        else if (! vBlankTimerResting && now - lastVBlankWork > vBlankIdleMsBeforeRest)
        {
            vBlankTimerResting = true;
            vBlankManager.startTimerHz (vBlankRestingHz);
        }
    }
]])

kelvanto_juce_patch_replace(windowing
[[
            const auto frequencyToUse = newIntFrequencyHz != 0 ? newIntFrequencyHz : 100;
]]
[[
            const auto frequencyToUse = newIntFrequencyHz != 0 ? newIntFrequencyHz : 60;
]])

kelvanto_juce_patch_replace(windowing
[[
            if (vBlankManager.getTimerInterval() != frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);
]]
[[
            if (vBlankManager.getTimerInterval() != frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);

            vBlankTimerResting = false;
]])

kelvanto_juce_patch_replace(windowing
[[
    LinuxVBlankManager vBlankManager { [this]() { onVBlank(); } };
]]
[[
    LinuxVBlankManager vBlankManager { [this]() { onVBlank(); } };
    static constexpr uint32 vBlankIdleMsBeforeRest = 250;
    static constexpr int vBlankRestingHz = 1;
    bool vBlankTimerResting = false;
    uint32 lastVBlankWork = 0;
]])

kelvanto_juce_patch_replace(x_window_system
[[
    XEvent event;
    while (X11Symbols::getInstance()->xCheckWindowEvent (display, windowH,
                                                         getAllEventsMask (peer->getStyleFlags() & ComponentPeer::windowIgnoresMouseClicks),
                                                         &event) == True)
    {}
]]
[[
    XEvent event;
    while (X11Symbols::getInstance()->xCheckWindowEvent (display, windowH,
                                                         getAllEventsMask (peer->getStyleFlags() & ComponentPeer::windowIgnoresMouseClicks),
                                                         &event) == True)
    {}

    // Kelvanto: the sync read the other windows' events into Xlib's queue, where the readable
    // socket that makes JUCE read events no longer shows them; they are dispatched at once, as the
    // socket's callback would.
    if (X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0)
    {
        MessageManager::callAsync ([]
        {
            for (;;)
            {
                auto* system = XWindowSystem::getInstanceWithoutCreating();

                if (system == nullptr || system->display == nullptr)
                    return;

                XEvent evt;

                {
                    XWindowSystemUtilities::ScopedXLock xLock;

                    if (X11Symbols::getInstance()->xEventsQueued (system->display, QueuedAlready) <= 0)
                        return;

                    X11Symbols::getInstance()->xNextEvent (system->display, &evt);
                }

                if (evt.type == SelectionRequest && evt.xany.window == juce_messageWindowHandle)
                    ClipboardHelpers::handleSelection (evt.xselectionrequest);
                else if (evt.xany.window != juce_messageWindowHandle)
                    windowMessageReceive (evt);
            }
        });
    }
]])

# Written through a copy step that leaves the file alone when unchanged, so that a new configure
# run does not recompile the module.
file(WRITE ${CMAKE_BINARY_DIR}/juce_patched/juce_linux_Windowing.cpp.new "${windowing}")
configure_file(${CMAKE_BINARY_DIR}/juce_patched/juce_linux_Windowing.cpp.new
    ${KELVANTO_JUCE_PATCHED_MODULES}/${juce_windowing_file} COPYONLY)
file(WRITE ${CMAKE_BINARY_DIR}/juce_patched/juce_linux_XWindowSystem.cpp.new "${x_window_system}")
configure_file(${CMAKE_BINARY_DIR}/juce_patched/juce_linux_XWindowSystem.cpp.new
    ${KELVANTO_JUCE_PATCHED_MODULES}/${juce_x_window_system_file} COPYONLY)

# The module's target compiles the copy instead of the installed module.
get_target_property(juce_gui_basics_sources juce_gui_basics INTERFACE_SOURCES)
if(NOT juce_gui_basics_sources STREQUAL "${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp")
    message(FATAL_ERROR "The JUCE patch expects juce_gui_basics.cpp as the module's one source, not: ${juce_gui_basics_sources}")
endif()
set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES
    ${KELVANTO_JUCE_PATCHED_MODULES}/juce_gui_basics/juce_gui_basics.cpp)
