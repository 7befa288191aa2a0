#pragma once
// The counters of a course in one centred row: tension rods earned of the course's rods, drum heads
// earned of its chapters and, on the course card, drum keys earned of 3; small dots between them.

#include "models/database/course.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class CourseProgressWidget : public juce::Component {
public:
    static constexpr const char* tensionRodKey = "assets/images/courses/tension-rod.png";
    static constexpr const char* drumHeadKey = "assets/images/courses/drum-head.png";
    static constexpr const char* drumKeyKey = "assets/images/courses/drum-key.png";
    static constexpr float iconSize = 20.0f;
    static constexpr float iconGap = 6.0f;
    static constexpr float dotGap = 10.0f;
    static constexpr float dotSize = 4.0f;
    static constexpr int preferredHeight = 44;

    CourseProgressWidget(Course course, bool showDrumKeys);

    void setCourse(Course course);
    // The row's texts, in order ("7/40", "2/5" and, with the keys, "1/3").
    juce::StringArray texts() const;
    float contentWidth() const;

    void paint(juce::Graphics& g) override;
    void parentHierarchyChanged() override;

    // Puts the three icons into the picture cache ahead of use, at the context's scale.
    static void precacheIcons(const juce::Component& context);

private:
    Course course_;
    bool showDrumKeys_;
};

}  // namespace kelvanto
