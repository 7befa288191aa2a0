#pragma once
// The Activity tab. Signed in: the "Activity" page with the period header over the pull-to-refresh
// list of the period's cards; it loads the selected period when it appears, and its header and
// list follow the model. When the local date changes (midnight, or waking after it) "Today" moves
// on and the period is loaded again. Signed out: the signed-out view it is given.

#include "screens/activity/activity_list_widget.h"
#include "state/user_model.h"
#include "widgets/kelvanto_refresh_indicator.h"
#include "widgets/page_scaffold.h"
#include "utils/styles/theme.h"

namespace kelvanto {

class ActivityHeaderWidget;

class ActivityScreen : public juce::Component {
public:
    static inline const juce::Colour pageColour{Theme::cardBackground};
    static inline const juce::Colour listColour{Theme::pageBackground};
    static inline const juce::Colour listBorder{0xFFEBEBEB};

    struct Dependencies {
        ActivityModel& model;
        UserModel& user;
        CourseModel& courses;
        const platform::WallClock& clock;
        runtime::Scheduler& scheduler;
        ActivityViewFactories views;
        juce::String baseUrl;
        std::function<std::unique_ptr<juce::Component>()> signedOutView;
    };

    explicit ActivityScreen(Dependencies dependencies);
    ~ActivityScreen() override;

    // Null while signed out.
    ActivityHeaderWidget* header() const;
    ActivityListWidget* list() const;
    KelvantoRefreshIndicator* refreshIndicator() const;
    juce::Component* signedOutView() const { return signedOut_.get(); }

    void resized() override;

private:
    class Body;

    void rebuild();

    Dependencies dependencies_;
    std::unique_ptr<PageScaffold> page_;
    Body* body_ = nullptr;
    std::unique_ptr<juce::Component> signedOut_;
    std::optional<bool> shownSignedIn_;
    runtime::Subscription userListening_;
};

}  // namespace kelvanto
