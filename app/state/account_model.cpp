/*
 * Runs each change of account as a coroutine that awaits the web service first and does its local
 * follow-up afterwards. An exception from the service leaves the coroutine at its co_await, so a
 * failed call neither marks the onboarding step nor logs an event. The models are held by
 * reference or pointer and must outlive this object and its running tasks.
 */
#include "state/account_model.h"

#include "services/analytics/analytics_controller.h"
#include "services/api/user_api_service.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/onboarding_model.h"
#include "state/user_model.h"

namespace kelvanto {

AccountModel::AccountModel(UserModel& user, DrumKitModel& drumKit, NotesModel* notes, CourseModel& courses,
                           OnboardingModel* onboarding)
    : user_(user),
      drumKit_(drumKit),
      notes_(notes),
      courses_(courses),
      onboarding_(onboarding)
{
}

AccountHolders AccountModel::holders() const
{
    // The tracking handler is reached through the notes model, so the null check comes before the
    // dereference and a missing notes model gives a null handler.
    return AccountHolders{user_, drumKit_, notes_, courses_, notes_ != nullptr ? &notes_->activityTrackingHandler() : nullptr};
}

void AccountModel::finishAuthOnboarding()
{
    if (onboarding_ != nullptr)
        onboarding_->finishAuthOnboarding();
}

runtime::Task<void> AccountModel::signIn(LoginRequest request)
{
    co_await SecurityApiService::loginUser(holders(), std::move(request));
    finishAuthOnboarding();
}

runtime::Task<std::optional<std::string>> AccountModel::registerAccount(RegisterRequest request)
{
    // The request is passed without a move because its email and password are read again for the
    // sign-in below. A returned id ends the method here, and the onboarding step then waits for
    // newAccountVerified.
    auto vid = co_await SecurityApiService::registerUser(user_, drumKit_, notes_, request);
    if (vid)
        co_return vid;
    // An account the web service reports verified at once gets no code: it is signed in with the
    // details just entered, so that it has its token set like any other.
    co_await SecurityApiService::loginUser(holders(), LoginRequest{request.email, request.password});
    finishAuthOnboarding();
    analytics::AnalyticsController::instance().accountCreated();
    co_return std::nullopt;
}

runtime::Task<void> AccountModel::verifyCode(VerifyCodeRequest request, VerifyAccountType flow)
{
    co_await SecurityApiService::verifyCode(holders(), std::move(request), flow);
    analytics::AnalyticsController::instance().emailVerified(flow);
}

runtime::Task<void> AccountModel::newAccountVerified()
{
    co_await UserApiService::getUser(user_, &drumKit_, notes_);
    finishAuthOnboarding();
    analytics::AnalyticsController::instance().accountCreated();
}

runtime::Task<void> AccountModel::addressVerified()
{
    co_await UserApiService::getUser(user_, &drumKit_, notes_);
    finishAuthOnboarding();
}

}  // namespace kelvanto
