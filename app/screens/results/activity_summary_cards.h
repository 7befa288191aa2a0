#pragma once
// The Activity tab's day view shows a performance's timing and dynamic consistency cards in their
// always-open form; this fills the tab's makers for them.

#include "screens/activity/activity_view_factories.h"

namespace kelvanto {

ActivityViewFactories withSummaryCards(ActivityViewFactories views);

}  // namespace kelvanto
