// Navigation: a page with its top bar, a form sheet over a page it pushes back, and each dialog
// over a page of the desktop window.
#include "scene_registry.h"
#include "scene_views.h"
#include "support/metronome_volume_stand_in.h"

#include "runtime/ManualScheduler.h"
#include "widgets/dialogs/activity_indicator.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/dialogs/local_data_notices.h"
#include "widgets/dialogs/pairing_explanation_dialog.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/navigation/page_routes.h"
#include "utils/styles/text_theme.h"
#include "widgets/page_scaffold.h"

namespace kelvanto::scenes {
namespace {

// A page's content: a few lines of text, so that a page is recognisable behind a sheet or dialog.
std::unique_ptr<juce::Component> pageContent(const juce::String& text)
{
    // The painter takes its own copy of the text, because it runs at each paint, long after the
    // caller's string may be gone.
    return std::make_unique<PainterView>([text](juce::Graphics& g, juce::Rectangle<float> area) {
        const auto style = text_themes::textTheme.bodyText1;
        // Line i starts 16 + 28 * i below the top and is 24 high, which leaves 4 between lines;
        // the sixth (i = 5) runs from 156 to 180.
        for (int line = 0; line < 6; ++line)
            drawStyledLine(g, text + " " + juce::String(line + 1), style,
                           area.reduced(16.0f, 0.0f).withTrimmedTop(16.0f + 28.0f * line).withHeight(24.0f),
                           juce::Justification::centredLeft);
    });
}

// A navigator on its own manual clock, with a page as its first route; settle() runs every
// transition to its end.
class NavigatorScene : public juce::Component {
public:
    // The navigator has no size yet while this runs, and neither do the constructors of derived
    // scenes, which push their routes here too; the transitions are left for the first resized()
    // to finish.
    explicit NavigatorScene(const juce::String& pageTitle)
    {
        navigator_ = std::make_unique<Navigator>(clock_);
        PageScaffold::Options options;
        options.text = pageTitle;
        auto page = std::make_unique<PageScaffold>(pageContent("Page content line"), "scene", options);
        // Taken before the move below, which hands the page to the route and leaves the local
        // pointer null.
        page_ = page.get();
        navigator_->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::move(page)));
        addAndMakeVisible(*navigator_);
    }
    // Drops the navigator, with the routes it holds, while the clock it was given still exists.
    ~NavigatorScene() override { navigator_.reset(); }

    Navigator& navigator() { return *navigator_; }
    PageScaffold& page() { return *page_; }
    // Each round moves the clock on by one second and then delivers a frame, so one call covers
    // four seconds of manual time. No real time passes. A transition longer than that would need
    // more rounds.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            clock_.advance(runtime::Milliseconds(1000));
            clock_.frame();
        }
    }
    // JUCE calls this only when the size changes, so a scene has to be given a size before its
    // sheet or dialog has finished moving. Layout comes first, so that the frames of settle() run
    // at the final size. Each later resize advances the clock by another four seconds.
    void resized() override
    {
        navigator_->setBounds(getLocalBounds());
        settle();
    }

private:
    // Declared before navigator_, which is constructed with it: members are destroyed in reverse
    // order, so the clock outlives its user.
    runtime::ManualScheduler clock_;
    std::unique_ptr<Navigator> navigator_;
    // Not owned: it points into the initial route, so page() may be used only while the navigator
    // keeps that route.
    PageScaffold* page_ = nullptr;
};

class DialogScene : public NavigatorScene {
public:
    // The base constructor has already installed the page, and playback is already initialised, so
    // makeDialog can use both through its argument. It is called once, here, and not stored. The
    // dialog is shown before the scene has a size and settles with the first resized().
    explicit DialogScene(std::function<std::unique_ptr<DialogContent>(DialogScene&)> makeDialog)
        : NavigatorScene("Free Play")
    {
        (void)showKelvantoDialog(navigator(), makeDialog(*this), true);
    }
    testing::MetronomeVolumeStandIn playback;
};

// The bar of a settings page: "Cancel", the title, and "Done".
PageScaffold::Options settingsBar()
{
    PageScaffold::Options options;
    options.leadingStyle = TopBarStyle::cancel;
    options.text = "Kit Settings";
    // The callback is set but empty, so "Done" has an action that changes nothing.
    options.trailingCallback = [] {};
    options.trailingTitle = "Done";
    return options;
}

// The registrars are built during static initialisation, from a name, a width, a height and a
// factory. The component is created only when the factory is called, so no JUCE component exists
// that early. This scene returns the scaffold itself, with no navigator or clock around it.
const SceneRegistrar pageScaffold({"page-scaffold", 375, 220, [] {
                                       return std::make_unique<PageScaffold>(pageContent("Handedness"), "settings",
                                                                             settingsBar());
                                   }});

// The push starts from the page's child, a component inside the initial route, so it relies on the
// base constructor having put that page into the navigator. The sheet then settles over the page
// at the first resized().
class FormSheetScene : public NavigatorScene {
public:
    FormSheetScene()
        : NavigatorScene("Free Play")
    {
        auto sheet = std::make_unique<PageScaffold>(pageContent("Sheet content line"), "sheet", settingsBar());
        PushOptions options;
        options.showFormSheetModal = true;
        (void)KelvantoNavigator::push(page().child(), std::move(sheet), options);
    }
};

const SceneRegistrar formSheet({"form-sheet", 375, 500, [] { return std::make_unique<FormSheetScene>(); }});

// Shared by the dialog scenes below; the page and sheet scenes above use a width of 375 instead.
constexpr int windowWidth = 831, windowHeight = 751;

const SceneRegistrar exitPractice({"dialog-exit-practice", windowWidth, windowHeight, [] {
                                       // The factory's result converts to the
                                       // std::unique_ptr<DialogContent> that DialogScene expects,
                                       // so whatever is shown this way must derive from
                                       // DialogContent. The empty lambda stands for the confirmed
                                       // action.
                                       return std::make_unique<DialogScene>(
                                           [](DialogScene&) { return std::make_unique<ExitPracticeDialog>([] {}); });
                                   }});
const SceneRegistrar resetProgress({"dialog-reset-progress", windowWidth, windowHeight, [] {
                                        return std::make_unique<DialogScene>(
                                            [](DialogScene&) { return std::make_unique<ResetProgressDialog>([] {}); });
                                    }});
const SceneRegistrar deleteConfirmation({"dialog-delete-confirmation", windowWidth, windowHeight, [] {
                                             return std::make_unique<DialogScene>(
                                                 [](DialogScene&) { return std::make_unique<DeleteConfirmationDialog>([] {}); });
                                         }});
const SceneRegistrar errorWithLink({"dialog-error", windowWidth, windowHeight, [] {
                                        return std::make_unique<DialogScene>([](DialogScene&) {
                                            return std::make_unique<ErrorDialog>(
                                                DialogType::warning,
                                                "To be able to connect to your device, you need to grant us a permission to use "
                                                "your location. Read more about our ",
                                                "We need your permission.", "Next", true);
                                        });
                                    }});
const SceneRegistrar pairingExplanation({"dialog-pairing-explanation", windowWidth, windowHeight, [] {
                                             return std::make_unique<DialogScene>(
                                                 [](DialogScene&) { return makePairingExplanationDialog(); });
                                         }});
const SceneRegistrar localDataSetAside(
    {"dialog-local-data-set-aside", windowWidth, windowHeight, [] {
         return std::make_unique<DialogScene>([](DialogScene&) {
             // juce::File only holds the path here; constructing it does not touch the disk, so no
             // such file has to exist.
             return makeSetAsideDatabaseDialog(
                 {SetAsideDatabase::Reason::damaged,
                  juce::File("/home/ada/.local/share/Kelvanto/kelvanto_database.db.damaged-2026-12-18-093812.bak"), 0});
         });
     }});
const SceneRegistrar pause({"dialog-pause", windowWidth, windowHeight, [] {
                                return std::make_unique<DialogScene>([](DialogScene& scene) {
                                    // Set before the dialog is constructed with the same playback
                                    // object, so the dialog finds 0.557 from the start. This is
                                    // the one factory that uses its scene argument.
                                    scene.playback.volume = 0.557;
                                    return std::make_unique<PauseDialog>(
                                        scene.playback, [] {}, [] {}, [] {});
                                });
                            }});
const SceneRegistrar activityIndicator({"dialog-activity-indicator", windowWidth, windowHeight, [] {
                                            return std::make_unique<DialogScene>([](DialogScene&) {
                                                return std::make_unique<ActivityIndicator>("Uploading photo");
                                            });
                                        }});

}  // namespace
}  // namespace kelvanto::scenes
