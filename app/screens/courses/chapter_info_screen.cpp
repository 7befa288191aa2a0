/*
 * Builds the sheet as a scaffold around a viewport that scrolls one tall content component. When
 * the viewport is resized it reports its visible width, the content lays its texts out for that
 * width and returns the height it needs, and the screen then sets the content's size. Painting
 * relies on the heights stored by that layout, so layout has to run first, and both walk through
 * the same gaps in the same order.
 */
#include "screens/courses/chapter_info_screen.h"

#include "models/classes/chapter_statistics.h"
#include "utils/painters/shadow_painter.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/cover_art_image.h"
#include "widgets/navigation/sheet_closing.h"
#include "widgets/page_scaffold.h"

namespace kelvanto {

namespace {

constexpr float coverInset = 8.0f;
constexpr float coverCornerRadius = 16.0f;
constexpr float headerGap = 24.0f;
constexpr float lineGap = 16.0f;
constexpr float smallGap = 4.0f;
constexpr float panelInset = 24.0f;
constexpr float panelGap = 32.0f;
constexpr float learnBoxInset = 12.0f;

TextStyle songStyle()
{
    return text_themes::textTheme.headline5.withWeightStep(1).withColour(Theme::titleGrey);
}
TextStyle artistStyle()
{
    return text_themes::textTheme.bodyText1.withWeightStep(1).withColour(Theme::titleGrey);
}
TextStyle detailStyle()
{
    return text_themes::textTheme.bodyText2.withWeightStep(1);
}

}  // namespace

// The scrolled content: the header row and the white panel.
class ChapterInfoScreen::Content : public juce::Component {
public:
    Content(const Chapter& chapter, const std::string& coverArtUrl)
        : cover_(coverArtUrl),
          shadow_({{juce::Colour::fromRGBA(0, 0, 0, 40), {0.0f, 16.0f}, 20}}),
          song_(juce::String(chapter.songTitle), songStyle()),
          artist_(juce::String(chapter.artist), artistStyle()),
          tempo_(chapter_statistics::tempoText(chapter.bpm), detailStyle()),
          signatures_(chapter_statistics::timeSignaturesText(chapter.timeSignatures), detailStyle()),
          learn_("What you will learn:", detailStyle()),
          title_(juce::String(chapter.title), text_themes::textTheme.subtitle2.withColour(Theme::titleGrey),
                 juce::Justification::centredTop),
          description_(juce::String(chapter.description), text_themes::textTheme.bodyText1)
    {
        addAndMakeVisible(cover_);
    }

    // Lays the texts out for `width`; returns the content's height.
    int layout(int width)
    {
        const float w = static_cast<float>(width);
        // What is left beside the cover: at a width of 390 this is 390 - 48 - 120 - 24 = 198, the
        // same as columnWidth in paint. The lower bound of 1 keeps a very narrow sheet from giving
        // a zero or negative width.
        const float column = std::max(1.0f, w - 2.0f * headerSideInset - coverBoxSize - headerGap);
        for (auto* text : {&song_, &artist_, &tempo_, &signatures_})
            text->layout(column);
        const float inner = std::max(1.0f, w - 2.0f * panelInset);
        learn_.layout(inner);
        title_.layout(std::max(1.0f, inner - 2.0f * learnBoxInset));
        description_.layout(inner);
        // These sums mirror the steps of y in paint, the 1.0f being the dividing line. A gap
        // changed in one place must change in the other, or the texts run out of their areas.
        columnHeight_ = song_.height() + lineGap + artist_.height() + lineGap + 1.0f + lineGap + tempo_.height() + smallGap +
            signatures_.height();
        // The taller of cover and text column decides: a column 100 high gives 96 + 120 = 216, one
        // 150 high gives 246.
        headerHeight_ = 2.0f * headerVerticalInset + std::max(static_cast<float>(coverBoxSize), columnHeight_);
        panelHeight_ = panelGap + learn_.height() + lineGap + title_.height() + 2.0f * learnBoxInset + panelGap +
            description_.height() + panelGap;
        // The cover sits 8 inside its box, a square of 104 at (32, 56).
        cover_.setBounds(coverBox().reduced(coverInset).toNearestInt());
        return juce::roundToInt(headerHeight_ + panelHeight_);
    }

    juce::Rectangle<float> coverBox() const
    {
        return {static_cast<float>(headerSideInset), static_cast<float>(headerVerticalInset), static_cast<float>(coverBoxSize),
                static_cast<float>(coverBoxSize)};
    }

    void paint(juce::Graphics& g) override
    {
        juce::Path box;
        box.addRoundedRectangle(coverBox(), coverCornerRadius);
        shadow_.paint(g, box);
        g.setColour(coverBoxColour);
        g.fillPath(box);

        const float x = headerSideInset + coverBoxSize + headerGap;
        const float columnWidth = static_cast<float>(getWidth()) - x - headerSideInset;
        float y = headerVerticalInset;
        song_.draw(g, {x, y});
        y += song_.height() + lineGap;
        artist_.draw(g, {x, y});
        y += artist_.height() + lineGap;
        g.setColour(lineColour);
        g.fillRect(x, y, columnWidth, 1.0f);
        y += 1.0f + lineGap;
        tempo_.draw(g, {x, y});
        y += tempo_.height() + smallGap;
        signatures_.draw(g, {x, y});

        // The panel reaches down to the sheet's bottom edge.
        const juce::Rectangle<float> panel(0.0f, headerHeight_, static_cast<float>(getWidth()),
                                           std::max(panelHeight_, static_cast<float>(getHeight()) - headerHeight_));
        juce::Path outline;
        // The flags round the two top corners and leave the bottom ones square.
        outline.addRoundedRectangle(panel.getX(), panel.getY(), panel.getWidth(), panel.getHeight(), panelCornerRadius,
                                    panelCornerRadius, true, true, false, false);
        g.setColour(Theme::white);
        g.fillPath(outline);
        y = panel.getY() + panelGap;
        learn_.draw(g, {panelInset, y});
        y += learn_.height() + lineGap;
        const juce::Rectangle<float> learnBox(panelInset, y, panel.getWidth() - 2.0f * panelInset,
                                              title_.height() + 2.0f * learnBoxInset);
        g.setColour(learnBoxColour);
        g.fillRect(learnBox);
        // The title was laid out centred within the box's inner width, so it is drawn from the
        // inner left edge and still appears in the middle.
        title_.draw(g, {learnBox.getX() + learnBoxInset, y + learnBoxInset});
        y = learnBox.getBottom() + panelGap;
        description_.draw(g, {panelInset, y});
    }

private:
    CoverArtImage cover_;
    ShadowPainter shadow_;
    StyledText song_, artist_, tempo_, signatures_, learn_, title_, description_;
    float columnHeight_ = 0.0f, headerHeight_ = 0.0f, panelHeight_ = 0.0f;
};

namespace {

// The content scrolls inside the sheet and always reaches its bottom.
class InfoViewport : public juce::Viewport {
public:
    std::function<void(int)> onWidth;
    void visibleAreaChanged(const juce::Rectangle<int>&) override {}
    void resized() override
    {
        // The base class has to update its visible area first, since the width passed on is read
        // from it.
        juce::Viewport::resized();
        if (onWidth)
            onWidth(getMaximumVisibleWidth());
    }
};

}  // namespace

ChapterInfoScreen::ChapterInfoScreen(Chapter chapter, std::size_t chapterIndex, std::string coverArtUrl)
    : chapter_(std::move(chapter)),
      chapterIndex_(chapterIndex)
{
    auto viewport = std::make_unique<InfoViewport>();
    // Both scroll bars stay hidden; the third argument still allows vertical scrolling without a
    // bar, and the fourth rules out sideways scrolling.
    viewport->setScrollBarsShown(false, false, true, false);
    // Dragging scrolls with a mouse too, not just with touch.
    viewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    // Reads the member, since the parameter chapter has been moved from.
    auto content = std::make_unique<Content>(chapter_, coverArtUrl);
    content_ = content.get();
    // The viewport now owns the content and deletes it; content_ is a plain pointer for the
    // callback below.
    viewport->setViewedComponent(content.release(), true);
    auto* view = viewport.get();
    // The callback is stored in the viewport it points to, so view cannot dangle while it runs.
    viewport->onWidth = [this, view](int width) {
        const int height = content_->layout(std::max(1, width));
        // The content is at least as high as the visible area: a layout of 500 in a view of 700
        // gives 700, and paint stretches the panel over the difference.
        content_->setSize(std::max(1, width), std::max(height, view->getMaximumVisibleHeight()));
    };
    PageScaffold::Options options;
    options.color = Theme::pageBackground;
    options.text = titleText();
    options.trailingTitle = "Done";
    options.trailingCallback = [this] { closeSheetHolding(*this); };
    scaffold_ = std::make_unique<PageScaffold>(std::move(viewport), titleText(), options);
    addAndMakeVisible(*scaffold_);
}

// Defined here because the header only declares PageScaffold, and the unique_ptr needs the full
// type to delete it.
ChapterInfoScreen::~ChapterInfoScreen() = default;

juce::String ChapterInfoScreen::titleText() const
{
    return chapter_statistics::chapterTitle(chapterIndex_);
}

void ChapterInfoScreen::resized()
{
    scaffold_->setBounds(getLocalBounds());
}

}  // namespace kelvanto
