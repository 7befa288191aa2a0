#pragma once
// The enumerations that analytics events carry. Some travel as their qualified name (the type
// name, a full stop and the value name, such as "SignUpLocation.courses"); the others as texts
// of their own, such as "save_button".

#include <string>

namespace kelvanto {

// Where the signed-out account screen was opened from.
enum class SignUpLocation { onboarding, account, courses, customizeDrumKit };
// Where the terms or the privacy page was opened from.
enum class PolicyLocation { info, signUp };
// The code flows of the account screens.
enum class VerifyAccountType { verifyEmail, forgotPassword, deleteAccount, changeEmail, changePassword };
// Where a new profile picture came from.
enum class ImageSource { camera, gallery };

enum class DrumHitLocation { stick, foot, manual };
enum class SaveRecordingLocation { saveButton, confirmationDialog };
enum class CameraLensDirection { front, back, external };
// The device's orientation while recording; std::nullopt stands for an undetermined one.
enum class DeviceOrientation { portraitUp, portraitDown, landscapeLeft, landscapeRight };

std::string qualifiedName(SignUpLocation location);
std::string qualifiedName(PolicyLocation location);
std::string qualifiedName(VerifyAccountType type);
std::string qualifiedName(ImageSource source);

}  // namespace kelvanto
