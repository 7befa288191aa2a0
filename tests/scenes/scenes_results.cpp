// The results of a performance: the screen after a pass, a fail and a gold challenging run, with a
// section picked for practice, and its rods half way in; the three cards open, alone. All on the
// manual clock, settled unless the name gives a time.
#include "scene_registry.h"

#include "results_screens/results_fixture.h"
#include "screens/playalong/play_along_app_views.h"
#include "screens/results/summary_section_widget.h"
#include "widgets/results/summary_dynamic_consistency_widget.h"
#include "widgets/results/summary_timing_widget.h"

namespace kelvanto::scenes {
namespace {

using namespace std::chrono_literals;
using testing_support::ResultsFixture;
using testing_support::resultsSummary;

// Builds the results scenes and registers them by name, either as the full results screen or as
// single cards stacked in a column. Both kinds own a ResultsFixture whose clock is moved by hand,
// so a scene's time is exactly what was played. The registrars hold factories, and the summary,
// the widgets and the fixture are created when a scene is asked for. User actions such as opening
// a card are direct calls made before the last play, which then carries their animations to the
// end.
constexpr int windowWidth = 831, windowHeight = 751;
constexpr int cardSceneWidth = 360;
constexpr runtime::Milliseconds settled{2500};

// The results screen with its fixture, which stays alive while the scene is drawn.
class ResultsScene : public juce::Component {
public:
    // The optional callback stands for what a user does once the screen has played for the given
    // time. Without it the clock stops at that time, which is how a half-way picture is made.
    ResultsScene(NoteHighwaySummary summary, runtime::Milliseconds time,
                 std::function<void(HighwaySummaryScreen&, ResultsFixture&)> then = {})
    {
        fixture_.loadFrames();
        // The app's grade bar and drum head tile; an earned tile's cover art would be fetched from
        // the web service, so a passed run gets the stand-in tile.
        auto views = appResultsViews();
        if (summary.passed())
            views.drumHead = nullptr;
        // The summary is moved away here, so its verdict has to be read before this line.
        screen_ = fixture_.create(std::move(summary), std::move(views));
        screen_->setBounds(0, 0, windowWidth, windowHeight);
        addAndMakeVisible(*screen_);
        fixture_.play(time);
        // After the callback another 2500 ms are played, so the changes it starts are settled too.
        // The practice scene therefore ends at 5000 ms.
        if (then) {
            then(*screen_, fixture_);
            fixture_.play(settled);
        }
    }

private:
    // Declared before the screen so that it is destroyed after it.
    ResultsFixture fixture_;
    std::unique_ptr<HighwaySummaryScreen> screen_;
};

// The factory captures the level as a bare pointer and reads it when the scene is built, so
// callers must pass text that lives as long as the registration, such as a string literal.
Scene resultsScene(const char* name, double grade, const char* level, runtime::Milliseconds time = settled,
                   std::function<void(HighwaySummaryScreen&, ResultsFixture&)> then = {})
{
    return {name, windowWidth, windowHeight,
            [=] { return std::make_unique<ResultsScene>(resultsSummary(grade, level), time, then); }};
}

const SceneRegistrar passed(resultsScene("results-passed", 0.7, "Basic"));
const SceneRegistrar failed(resultsScene("results-failed", 0.6, "Moderate"));
const SceneRegistrar gold(resultsScene("results-challenging-gold", 0.85, "Challenging"));
// The level matters as much as the grade: 0.7 is the passed scene on Basic and the failed one
// here.
const SceneRegistrar challengingFailed(resultsScene("results-challenging-failed", 0.7, "Challenging"));
// No callback is given, so nothing is played after the 250 ms and the rods stay part way in.
const SceneRegistrar rodsMidway(resultsScene("results-rods-250ms", 0.85, "Basic", 250ms));
const SceneRegistrar practice(resultsScene("results-practice", 0.7, "Basic", settled,
                                           [](HighwaySummaryScreen& screen, ResultsFixture&) {
                                               // The card is opened first and then the third
                                               // section is picked, taken from the screen's own
                                               // summary. This needs a summary with at least three
                                               // sections.
                                               auto& card = screen.sectionCard();
                                               card.toggleExpanded();
                                               card.selectionTapped(screen.summary().midiSections[2]);
                                           }));

// Cards alone, in a column as wide as the results', on the results box's colour.
class CardsScene : public juce::Component {
public:
    void add(std::unique_ptr<juce::Component> card, std::function<int(int)> heightForWidth)
    {
        addAndMakeVisible(*card);
        cards_.push_back({std::move(card), std::move(heightForWidth)});
    }
    void settle()
    {
        // Playing the clock can change how tall an opened card wants to be, and JUCE does not call
        // resized while the scene's own size stays the same, so the layout is run again by hand.
        fixture.play(settled);
        resized();
    }
    void paint(juce::Graphics& g) override { g.fillAll(HighwaySummaryScreen::background); }
    void resized() override
    {
        // At a width of 360 a card gets 360 - 32 = 328. The next one starts 16 below the bottom of
        // the one before, so a card that grows pushes the later ones down.
        int y = 16;
        for (auto& [card, height] : cards_) {
            card->setBounds(16, y, getWidth() - 32, height(getWidth() - 32));
            y = card->getBottom() + 16;
        }
    }

    // Public because the cards need its scheduler when they are constructed, before they are
    // added. It stands above cards_ so that the cards are destroyed first.
    ResultsFixture fixture;

private:
    std::vector<std::pair<std::unique_ptr<juce::Component>, std::function<int(int)>>> cards_;
};

template <typename Card> void addCard(CardsScene& scene, std::unique_ptr<Card> card)
{
    // The plain pointer is taken before the move and stays valid, since the scene then owns the
    // same object. It keeps the card's own type, which the height function needs and
    // juce::Component does not offer.
    auto* handle = card.get();
    scene.add(std::move(card), [handle](int width) { return handle->heightForWidth(width); });
}

// The results' collapsible card opened by a tap, then the always-open card of the statistics and
// Activity views (the timing one with the five bars of the day view).
const SceneRegistrar timingCard({"card-timing", cardSceneWidth, 760, [] {
                                     auto scene = std::make_unique<CardsScene>();
                                     auto summary = resultsSummary(0.7, "Basic");
                                     // The second argument separates the two cards: an empty
                                     // lambda for the collapsible one, nullptr for the one that is
                                     // always open.
                                     auto collapsible = std::make_unique<SummaryTimingWidget>(
                                         summary.timingAccuracy, [] {}, scene->fixture.scheduler);
                                     collapsible->headerTapped();
                                     // A copy, so dropping the first kind leaves the summary's own
                                     // list whole. The ratio is set by hand because erasing an
                                     // item does not recompute it.
                                     auto dayView = summary.timingAccuracy;
                                     dayView.items.erase(dayView.items.begin());
                                     dayView.perfectRatio = 0.6;
                                     addCard(*scene, std::move(collapsible));
                                     addCard(*scene,
                                             std::make_unique<SummaryTimingWidget>(dayView, nullptr, scene->fixture.scheduler));
                                     scene->setSize(cardSceneWidth, 760);
                                     scene->settle();
                                     return scene;
                                 }});

const SceneRegistrar dynamicsCard({"card-dynamics", cardSceneWidth, 760, [] {
                                       auto scene = std::make_unique<CardsScene>();
                                       auto summary = resultsSummary(0.7, "Basic");
                                       auto collapsible = std::make_unique<SummaryDynamicConsistencyWidget>(
                                           summary.dynamicConsistency, [] {}, scene->fixture.scheduler);
                                       collapsible->headerTapped();
                                       // The overall value is written out, not computed here:
                                       // 0.375 is the mean of 0.5 and 0.25.
                                       const SummaryDynamicConsistency quarter{.hands = {DynamicConsistencyType::hands, 0.5},
                                                                               .feet = {DynamicConsistencyType::feet, 0.25},
                                                                               .overall = 0.375};
                                       addCard(*scene, std::move(collapsible));
                                       addCard(*scene,
                                               std::make_unique<SummaryDynamicConsistencyWidget>(quarter, nullptr,
                                                                                                 scene->fixture.scheduler));
                                       scene->setSize(cardSceneWidth, 760);
                                       scene->settle();
                                       return scene;
                                   }});

// The factory captures plain values, so each build makes a new card and fixture.
Scene sectionsScene(const char* name, int sections, bool pick)
{
    return {name, cardSceneWidth, 260, [=] {
                auto scene = std::make_unique<CardsScene>();
                auto card = std::make_unique<SummarySectionWidget>(
                    resultsSummary(0.7, "Basic", sections), [](const Midi&) {}, testing_support::withResultsStandIns({}),
                    scene->fixture.scheduler);
                card->toggleExpanded();
                // The pick comes from a second summary built with the same arguments, as the first
                // went into the card. front() needs at least one transition, and the one-section
                // scene does not ask for a pick.
                if (pick)
                    card->selectionTapped(resultsSummary(0.7, "Basic", sections).transitions.front());
                addCard(*scene, std::move(card));
                scene->setSize(cardSceneWidth, 260);
                scene->settle();
                return scene;
            }};
}

const SceneRegistrar oneSection(sectionsScene("card-sections-1", 1, false));
const SceneRegistrar fiveSections(sectionsScene("card-sections-5", 5, true));

}  // namespace
}  // namespace kelvanto::scenes
