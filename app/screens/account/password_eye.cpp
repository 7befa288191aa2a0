/*
 * Each tap flips one flag, then sets the icon, the title and the attached field from it.
 */
#include "screens/account/password_eye.h"

#include "utils/images/asset_bundle.h"

namespace kelvanto {

PasswordEye::PasswordEye()
    : ImageButton(hiddenKey, AssetBundle::shared().logicalBounds(hiddenKey), nullptr, "Show password")
{
    setOnTap([this] { toggle(); });
    setKeyboardFocusable(true);
}

void PasswordEye::attach(KelvantoTextField& field)
{
    // Only stores the pointer: the field's own obscured state is not touched until the next
    // toggle.
    field_ = &field;
}

void PasswordEye::toggle()
{
    obscured_ = !obscured_;
    setKey(obscured_ ? hiddenKey : shownKey);
    setTitle(obscured_ ? "Show password" : "Hide password");
    if (field_ != nullptr)
        field_->setObscured(obscured_);
}

}  // namespace kelvanto
