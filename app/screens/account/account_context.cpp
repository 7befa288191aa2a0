#include "screens/account/account_context.h"

#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/onboarding_model.h"
#include "state/user_model.h"

namespace kelvanto {

UserModel& AccountContext::user() const { return scope.get<UserModel>(); }
DrumKitModel& AccountContext::drumKit() const { return scope.get<DrumKitModel>(); }
NotesModel* AccountContext::notes() const { return scope.find<NotesModel>(); }
CourseModel& AccountContext::courses() const { return scope.get<CourseModel>(); }
OnboardingModel* AccountContext::onboarding() const { return scope.find<OnboardingModel>(); }

AccountHolders AccountContext::holders() const
{
    auto* notesModel = notes();
    return AccountHolders{user(), drumKit(), notesModel, courses(),
                          notesModel != nullptr ? &notesModel->activityTrackingHandler() : nullptr};
}

juce::String AccountContext::userEmail() const
{
    const auto* model = scope.find<UserModel>();
    if (model == nullptr)
        return {};
    const auto& stored = model->user();
    return stored && stored->email ? juce::String(*stored->email) : juce::String();
}

void AccountContext::finishAuthOnboarding() const
{
    if (auto* model = onboarding())
        model->finishAuthOnboarding();
}

AccountContext AccountContext::ofApp()
{
    auto* root = runtime::AppScope::root();
    jassert(root != nullptr);
    return AccountContext{*root};
}

}  // namespace kelvanto
