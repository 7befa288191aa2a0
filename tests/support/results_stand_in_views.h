#pragma once
// Plain stand-ins for the views the results screen shows but other areas own (the drum head tile,
// the grade bar, the section track and strip), for tests and scenes of the results screen that do
// not need the real ones.

#include "screens/results/results_view_factories.h"

namespace kelvanto::testing_support {

// The makers with every empty one filled by its stand-in.
ResultsViewFactories withResultsStandIns(ResultsViewFactories factories);

}  // namespace kelvanto::testing_support
