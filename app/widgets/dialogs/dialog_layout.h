#pragma once
// Spacing shared by the dialogs' columns, and the styles of their titles and messages.

#include "utils/styles/text_theme.h"

namespace kelvanto::dialog_layout {

// Above the first view and below the last one.
inline constexpr int verticalMargin = 24;
// Between the title, the picture and the message.
inline constexpr int textSpacing = 16;
// Between the message and the first button.
inline constexpr int buttonsGap = 24;

inline TextStyle titleStyle()
{
    return text_themes::textTheme.headline6;
}
inline TextStyle messageStyle()
{
    return text_themes::textTheme.bodyText1;
}

}  // namespace kelvanto::dialog_layout
