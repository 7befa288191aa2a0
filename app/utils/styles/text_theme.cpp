/*
 * Holds the table of text styles and lists the same entries by name. The list is built from the
 * table on each call, so changed values carry over, but a new style must be added to both.
 */
#include "utils/styles/text_theme.h"

#include "utils/styles/theme.h"

namespace kelvanto::text_themes {
namespace {

TextStyle style(float size, int weight, std::optional<float> letterSpacing = std::nullopt,
                std::optional<float> lineHeight = std::nullopt, std::optional<juce::Colour> colour = std::nullopt)
{
    return TextStyle{size, weight, letterSpacing, lineHeight, colour};
}

}  // namespace

// The body group takes the body grey; the display group and the caption keep the theme default.
const TextTheme textTheme{
    .headline2 = style(34, 700),
    .headline3 = style(29, 700),
    .headline4 = style(24, 600),
    .headline5 = style(18, 600, std::nullopt, std::nullopt, Theme::bodyGrey),
    .headline6 = style(18, 500, 0.2f, 1.55f, Theme::bodyGrey),
    .subtitle1 = style(14, 700, 0.2f, 1.38f, Theme::bodyGrey),
    .subtitle2 = style(13, 600, 0.2f, 1.38f, Theme::bodyGrey),
    .bodyText1 = style(13, 400, 0.2f, 1.53f, Theme::bodyGrey),
    .bodyText2 = style(11, 400, 0.2f, 1.38f, Theme::bodyGrey),
    .caption = style(9, 600),
    .button = style(11, 600, 0.2f, 1.38f, Theme::bodyGrey),
};

std::vector<std::pair<juce::String, TextStyle>> namedStyles()
{
    return {
        {"headline2", textTheme.headline2}, {"headline3", textTheme.headline3}, {"headline4", textTheme.headline4},
        {"headline5", textTheme.headline5}, {"headline6", textTheme.headline6}, {"subtitle1", textTheme.subtitle1},
        {"subtitle2", textTheme.subtitle2}, {"bodyText1", textTheme.bodyText1}, {"bodyText2", textTheme.bodyText2},
        {"caption", textTheme.caption},     {"button", textTheme.button},
    };
}

}  // namespace kelvanto::text_themes
