#include "screens/playalong/play_along_app_views.h"

#include "runtime/AppScope.h"
#include "runtime/Observable.h"
#include "screens/courses/chapter_services.h"
#include "screens/playalong/highway_presenter.h"
#include "screens/playalong/play_along_screen.h"
#include "screens/playalong/play_along_sheets.h"
#include "screens/playalong_controls/metronome_settings_widget.h"
#include "screens/playalong_controls/volume_settings_widget.h"
#include "screens/results/highway_summary_screen.h"
#include "services/api/api_client.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/note_highway_model.h"
#include "utils/images/animated_image_model.h"
#include "widgets/rewards/chapter_drum_head_widget.h"
#include "widgets/scrubbers/big_scrubber_widget.h"
#include "widgets/scrubbers/song_scrubber_widget.h"
#include "widgets/scrubbers/summary_small_scrubber_widget.h"
#include "widgets/scrubbers/top_scrubber_widget.h"

namespace kelvanto {
namespace {

// The grade bar over the counters, moved on by every change of the highway's grade.
class LiveGradeBar : public juce::Component {
public:
    explicit LiveGradeBar(NoteHighwayModel& highway)
        : highway_(highway),
          bar_(value(), level())
    {
        setInterceptsMouseClicks(false, false);
        addAndMakeVisible(bar_);
        listener_ = highway_.addListener([this] { bar_.setValue(value(), level()); });
        setSize(616, PlayAlongScreen::gradeBarHeight);
    }

    void resized() override { bar_.setBounds(getLocalBounds().withHeight(TopScrubberWidget::preferredHeight)); }

private:
    double value() const { return highway_.getGrade() / 0.8; }
    ChapterLevel level() const { return highway_.difficulty().level(); }

    NoteHighwayModel& highway_;
    TopScrubberWidget bar_;
    runtime::Subscription listener_;
};

// The running app's kit holder; none outside the app.
const DrumKitModel* appDrumKits()
{
    auto* root = runtime::AppScope::root();
    return root != nullptr ? root->find<DrumKitModel>() : nullptr;
}

// Whether the section letters follow the adjusted jazz kit's scheme.
bool adjustedJazzKit()
{
    const auto* kits = appDrumKits();
    return kits != nullptr && kits->adjustedJazzKit();
}

// The results' section strip: the performance's section and transition cards, a tap selecting
// one; the selection is shown without moving the strip, its change running on the screen's frames.
class ResultsSectionStrip final : public SectionStripView {
public:
    ResultsSectionStrip(const NoteHighwaySummary& summary, std::function<void(const Midi&)> onSelect,
                        runtime::Scheduler& scheduler)
        : strip_(fields(summary, std::move(onSelect), std::nullopt), scheduler)
    {
        addAndMakeVisible(strip_);
    }

    void setSelectedSection(const std::optional<Midi>& selected) override
    {
        auto changed = strip_.fields();
        changed.selectedSection = selected;
        // The card tells a newly opened strip what was selected before: shown as it stands.
        strip_.setFields(std::move(changed), told_);
        told_ = true;
    }

    void resized() override { strip_.setBounds(getLocalBounds()); }

private:
    static BigScrubberFields fields(const NoteHighwaySummary& summary, std::function<void(const Midi&)> onSelect,
                                    std::optional<Midi> selected)
    {
        BigScrubberFields fields;
        fields.onSelect = std::move(onSelect);
        fields.adjustedJazzKit = adjustedJazzKit();
        fields.sections = summary.midiSections;
        fields.transitions = summary.transitions;
        fields.selectedSection = std::move(selected);
        fields.summary = &summary;
        return fields;
    }

    BigScrubberWidget strip_;
    bool told_ = false;
};

// Starts the level again for the results screen: the new run's play-along screen, or none when
// the start failed (it has shown its own message then).
runtime::Task<std::unique_ptr<juce::Component>> startSongAgain(juce::Component& context, SongStartRequest request)
{
    const int playersPreset = ChapterServices::forApp({}).selectedPresetIndex();
    auto start = HighwayPresenter::startSong(context, request.mode, std::move(request.course), std::move(request.chapter),
                                             request.difficulty.level(), std::move(request.section));
    std::unique_ptr<PlayAlongScreen> screen = co_await std::move(start);
    if (screen != nullptr) {
        // The run may have chosen the course's kit: once its screen goes, the song mode ends and
        // the player's own kit comes back, as the level page does after the first run.
        whenScreenGoes(*screen, [playersPreset] {
            const auto services = ChapterServices::forApp({});
            services.stopPlayingSong();
            services.restorePreset(playersPreset);
        });
    }
    co_return std::unique_ptr<juce::Component>(std::move(screen));
}

}  // namespace

void whenScreenGoes(juce::Component& screen, std::function<void()> then)
{
    // Deletes itself with the screen.
    class Watcher final : private juce::ComponentListener {
    public:
        Watcher(juce::Component& watched, std::function<void()> work)
            : work_(std::move(work))
        {
            watched.addComponentListener(this);
        }

    private:
        void componentBeingDeleted(juce::Component& watched) override
        {
            watched.removeComponentListener(this);
            const auto work = std::move(work_);
            delete this;
            work();
        }

        std::function<void()> work_;
    };
    new Watcher(screen, std::move(then));
}

std::unique_ptr<juce::Component> makeResultsScreen(const NoteHighwaySummary& summary, ResultsPageActions actions)
{
    auto* root = runtime::AppScope::root();
    if (root == nullptr)
        return nullptr;  // no app: nothing to build the screen with (the caller logs that)
    HighwaySummaryScreen::Dependencies dependencies{root->get<CourseModel>(), runtime::taskScheduler(), startSongAgain};
    dependencies.animatedImages = root->find<AnimatedImageModel>();
    dependencies.views = appResultsViews();
    return std::make_unique<HighwaySummaryScreen>(summary, std::move(dependencies));
}

ResultsViewFactories appResultsViews()
{
    ResultsViewFactories views;
    views.gradeBar = [](juce::Graphics& g, juce::Rectangle<float> box, double value, ChapterLevel level) {
        const auto bar = box.withTrimmedLeft(TopScrubberWidget::sideMargin)
                             .withTrimmedRight(TopScrubberWidget::sideMargin)
                             .withTrimmedTop(TopScrubberWidget::topMargin)
                             .withHeight(TopScrubberWidget::barHeight);
        juce::Graphics::ScopedSaveState saved(g);
        g.addTransform(juce::AffineTransform::translation(bar.getX(), bar.getY()));
        TopScrubberPainter(value, level).paint(g, bar.getWidth(), bar.getHeight());
    };
    views.sectionTrack = [](juce::Graphics& g, juce::Rectangle<float> box, const NoteHighwaySummary& summary) {
        SummarySmallScrubberWidget track(summary, adjustedJazzKit());
        track.setSize(juce::roundToInt(box.getWidth()), juce::roundToInt(box.getHeight()));
        juce::Graphics::ScopedSaveState saved(g);
        g.addTransform(juce::AffineTransform::translation(box.getX(), box.getY()));
        track.paintEntireComponent(g, false);
    };
    views.sectionStrip = [](const NoteHighwaySummary& summary, std::function<void(const Midi&)> onSelect,
                            runtime::Scheduler& scheduler) -> std::unique_ptr<SectionStripView> {
        return std::make_unique<ResultsSectionStrip>(summary, std::move(onSelect), scheduler);
    };
    views.drumHead = [](const Chapter& chapter, bool earned) -> std::unique_ptr<juce::Component> {
        // Only an earned drum head turns over; the animated tile starts on the other face, so a
        // failed run gets the plain unearned tile.
        const auto cover = chapter.coverArt(ApiClient::instance().baseUrl());
        if (!earned)
            return std::make_unique<ChapterDrumHeadWidget>(cover, false);
        return std::make_unique<AnimatedChapterDrumHeadWidget>(cover, true);
    };
    return views;
}

PlayAlongBars appPlayAlongBars()
{
    PlayAlongBars bars;
    bars.gradeBar = [](NoteHighwayModel& highway) -> std::unique_ptr<juce::Component> {
        return std::make_unique<LiveGradeBar>(highway);
    };
    bars.scrubber = [](NoteHighwayModel& highway, PlaybackModel& playback,
                       DurationModel& duration) -> std::unique_ptr<juce::Component> {
        auto scrubber = std::make_unique<SongScrubberWidget>(ScrubberHolders{playback, duration, highway, appDrumKits()},
                                                             runtime::taskScheduler());
        scrubber->setSize(PlayAlongScreen::leftPaneWidth, scrubber->preferredHeight());
        return scrubber;
    };
    return bars;
}

ResultsPageFactory& resultsPageFactory()
{
    static ResultsPageFactory factory = makeResultsScreen;
    return factory;
}

PlayAlongSheets& playAlongSheets()
{
    static PlayAlongSheets sheets{
        [](Navigator& leftPane, NoteHighwayModel& highway, PlaybackModel& playback) {
            static_cast<void>(MetronomeSettingsWidget::show(leftPane, highway, playback));
        },
        [](Navigator& leftPane, PlaybackModel& playback) { static_cast<void>(VolumeSettingsWidget::show(leftPane, playback)); }};
    return sheets;
}

PlayAlongBars& playAlongBars()
{
    static PlayAlongBars bars = appPlayAlongBars();
    return bars;
}

}  // namespace kelvanto
