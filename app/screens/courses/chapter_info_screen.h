#pragma once
// The chapter's information sheet: the song (cover, title, artist, tempo, time signatures) in a
// header, and below it, on a white panel, what the chapter teaches (its title and description).
// "Done" closes the sheet.

#include "models/database/chapter.h"
#include "utils/styles/text_style.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kelvanto {

class CoverArtImage;
class PageScaffold;

class ChapterInfoScreen : public juce::Component {
public:
    static constexpr int coverBoxSize = 120;
    static constexpr int headerSideInset = 24;
    static constexpr int headerVerticalInset = 48;
    static constexpr float panelCornerRadius = 20.0f;
    static inline const juce::Colour coverBoxColour{Theme::cardBackground};
    static inline const juce::Colour lineColour{Theme::lineGrey};
    static inline const juce::Colour learnBoxColour{0xFFEBEBEB};

    ChapterInfoScreen(Chapter chapter, std::size_t chapterIndex, std::string coverArtUrl);
    ~ChapterInfoScreen() override;

    juce::String titleText() const;
    PageScaffold& scaffold() const { return *scaffold_; }

    void resized() override;

private:
    class Content;

    Chapter chapter_;
    std::size_t chapterIndex_;
    Content* content_ = nullptr;
    std::unique_ptr<PageScaffold> scaffold_;
};

}  // namespace kelvanto
