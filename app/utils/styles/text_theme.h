#pragma once
// The app's named text styles. Every view picks its text style from here by name (`headline5` for
// page titles, `bodyText1` for running text, ...) and derives variants from it.

#include "utils/styles/text_style.h"

namespace kelvanto::text_themes {

struct TextTheme {
    TextStyle headline2;
    TextStyle headline3;
    TextStyle headline4;
    TextStyle headline5;
    TextStyle headline6;
    TextStyle subtitle1;
    TextStyle subtitle2;
    TextStyle bodyText1;
    TextStyle bodyText2;
    TextStyle caption;
    TextStyle button;
};

extern const TextTheme textTheme;

// Every style with its name, in the order of the table above (for scenes and tests).
std::vector<std::pair<juce::String, TextStyle>> namedStyles();

}  // namespace kelvanto::text_themes
