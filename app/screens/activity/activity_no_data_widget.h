#pragma once
// The Activity tab's empty state: a picture, the headline of the kind of emptiness, and a course to
// start with.

#include "models/enums/activity_type.h"
#include "screens/activity/activity_card.h"
#include "screens/activity/activity_view_factories.h"

#include <optional>
#include <vector>

namespace kelvanto {

class ActivityNoDataWidget : public ActivityCard {
public:
    static constexpr const char* image = "assets/images/activity/no-data.png";
    static constexpr const char* suggestionText = "Here are some suggestions for you to get started.";

    ActivityNoDataWidget(ActivityNoDataType type, const std::vector<Course>& courses, const ActivityViewFactories& views);

    // The first course with chapters and no keys earned yet, else the first with chapters.
    static std::optional<Course> suggestedCourse(const std::vector<Course>& courses);

    ActivityNoDataType type() const { return type_; }
    const std::optional<Course>& suggestion() const { return suggestion_; }
    juce::Rectangle<float> imageBounds() const;

    int heightForWidth(int width) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    float suggestionTop() const;
    float cardTop() const;

    ActivityNoDataType type_;
    const ActivityViewFactories& views_;
    std::optional<Course> suggestion_;
    StyledText headline_, suggestionLine_;
    std::unique_ptr<juce::Component> card_;
    int cardWidth_ = 0;
};

}  // namespace kelvanto
