#pragma once
// The eye at the end of a password field: it hides the password (the default) or shows it.

#include "widgets/image_button.h"
#include "widgets/kelvanto_text_field.h"

namespace kelvanto {

class PasswordEye : public ImageButton {
public:
    static constexpr const char* hiddenKey = "assets/images/account/password-eye.png";
    static constexpr const char* shownKey = "assets/images/account/password-eye-visible.png";

    PasswordEye();

    // The field whose text the eye hides or shows; it must outlive the eye's taps.
    void attach(KelvantoTextField& field);
    bool isObscured() const { return obscured_; }
    void toggle();

private:
    KelvantoTextField* field_ = nullptr;
    bool obscured_ = true;
};

}  // namespace kelvanto
