#pragma once
// The page that ends an account flow: the animated check mark, a centred text and the page's
// buttons. It has no back control and refuses to be closed in any other way than by its buttons.

#include "screens/account/account_form_page.h"
#include "screens/account/checkmark_animation_widget.h"
#include "widgets/kelvanto_button.h"
#include "widgets/paragraph_view.h"

#include <functional>
#include <memory>
#include <vector>

namespace kelvanto {

class AccountCompletePage : public AccountFormPage {
public:
    struct Action {
        juce::String title;
        KelvantoButtonStyle style;
        // Given the page the button is on.
        std::function<void(juce::Component& page)> onTap;
    };

    AccountCompletePage(juce::String tag, juce::String title, juce::String text, std::vector<Action> actions);

    CheckmarkAnimationWidget& checkmark() const;
    juce::String text() const;
    size_t buttonCount() const;
    KelvantoButton& button(size_t index) const;
};

}  // namespace kelvanto
