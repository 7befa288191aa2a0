/*
 * Turns a request to play a chapter level into a play-along screen. The shorter startSong fills in
 * the running app's services and hands over to the longer one, which waits for the starter and
 * wraps its holders in a screen. Neither shows that screen; playAgain does, after its own call to
 * startSong.
 */
#include "screens/playalong/highway_presenter.h"

#include "runtime/AppScope.h"
#include "runtime/Error.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/playback_model.h"
#include "widgets/kelvanto_toast.h"
#include "widgets/navigation/kelvanto_navigator.h"

#include <juce_core/juce_core.h>

namespace kelvanto {
namespace {

void log(const juce::String& line)
{
    juce::Logger::writeToLog("Song start: " + line);
}

}  // namespace

runtime::Task<std::unique_ptr<PlayAlongScreen>> HighwayPresenter::startSong(juce::Component& context, NoteHighwayMode mode,
                                                                            Course course, Chapter chapter, ChapterLevel level,
                                                                            std::optional<Midi> section)
{
    auto* root = runtime::AppScope::root();
    // This overload is no coroutine, so the error is thrown at the call itself and not when the
    // task is awaited.
    if (root == nullptr)
        throw runtime::Error(runtime::ErrorKind::other, "A song cannot start before the app has started");
    return startSong(context, mode, std::move(course), std::move(chapter), level, std::move(section),
                     SongStartServices::forApp(*root, [](juce::Component* where, const juce::String& message) {
                         KelvantoToast::showToast(where, message);
                     }));
}

runtime::Task<std::unique_ptr<PlayAlongScreen>> HighwayPresenter::startSong(juce::Component& context, NoteHighwayMode mode,
                                                                            Course course, Chapter chapter, ChapterLevel level,
                                                                            std::optional<Midi> section,
                                                                            SongStartServices services)
{
    // Copied first, because services is moved into the starter and the screen needs this part
    // afterwards.
    RunningSongServices screenServices = services.screen;
    std::optional<SongHolders> holders = co_await SongStarter::start(context, mode, std::move(course), std::move(chapter), level,
                                                                     std::move(section), std::move(services));
    if (!holders)
        co_return nullptr;
    co_return std::make_unique<PlayAlongScreen>(std::move(*holders), std::move(screenServices));
}

runtime::Task<void> HighwayPresenter::playAgain(juce::Component& page, Course course, Chapter chapter, ChapterLevel level,
                                                std::optional<Midi> section)
{
    // The start is awaited and the page may be closed meanwhile, so it is watched here and checked
    // again before the push.
    juce::Component::SafePointer<juce::Component> where(&page);
    // Decided before section is moved away below; mode is needed once more for the push options.
    const auto mode = section ? NoteHighwayMode::practice : NoteHighwayMode::performance;
    std::unique_ptr<PlayAlongScreen> screen;
    try {
        // The call stands inside the try as well as the wait, so a missing root is logged like any
        // other failure and screen stays null.
        screen = co_await startSong(page, mode, std::move(course), std::move(chapter), level, std::move(section));
    } catch (const std::exception& error) {
        log(juce::String("the replay could not start: ") + error.what());
    }
    if (screen == nullptr || where == nullptr)
        co_return;
    PushOptions options;
    options.showModal = true;
    // A performance takes the place of the results page, while a section's practice goes on top
    // and leaves that page underneath.
    options.replace = mode == NoteHighwayMode::performance;
    static_cast<void>(KelvantoNavigator::push(*where, std::move(screen), options));
}

}  // namespace kelvanto
