#pragma once
// The tutorial link: a pill outline in orange with the tutorial icon, the tutorial's title and
// the open-website icon tinted orange. A tap opens the tutorial's page on the web site.

#include "services/links/tutorial_type.h"
#include "widgets/pressable.h"

namespace kelvanto {

class TutorialWidget : public Pressable {
public:
    static inline const juce::Colour orange{0xFFFF7600};
    static constexpr const char* iconKey = "assets/images/info/tutorial-info.png";
    static constexpr const char* openWebsiteKey = "assets/images/info/open-website.png";

    explicit TutorialWidget(TutorialType type);

    TutorialType type() const { return type_; }
    int preferredHeight() const;

    void paint(juce::Graphics& g) override;

private:
    TutorialType type_;
};

}  // namespace kelvanto
