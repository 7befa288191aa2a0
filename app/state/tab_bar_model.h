#pragma once
// TabBarModel: the selected tab of the tab bar, as an index (0 Free Play, 1 Courses, 2 Activity,
// 3 More).

#include "runtime/Observable.h"

namespace kelvanto {

class TabBarModel final : public runtime::Observable {
public:
    int selectedTabBar() const { return selectedTabBar_; }

    // Notifies also when the index is already selected: a tap on the selected tab is news too.
    void changeSelectedTabBar(int index)
    {
        selectedTabBar_ = index;
        notifyListeners();
    }

private:
    int selectedTabBar_ = 0;
};

}  // namespace kelvanto
