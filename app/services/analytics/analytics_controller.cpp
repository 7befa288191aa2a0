/*
 * Keeps the controller in a function-local static, so C++ makes even its first construction
 * thread-safe.
 */
#include "services/analytics/analytics_controller.h"

namespace kelvanto::analytics {

AnalyticsController& AnalyticsController::instance()
{
    static AnalyticsController controller;
    return controller;
}

}  // namespace kelvanto::analytics
