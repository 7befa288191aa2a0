#pragma once
// The goals of a benchmark program: one list, declared once, each goal printed beside the figure
// measured for it with a verdict, then the program's verdict. A goal whose figure was never
// measured (its benchmark was skipped, failed, or could not check what it measures) is printed as
// "not measured" and counts as not met, so no verdict passes without a measurement.

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kelvanto::bench {

enum class Bound { atMost, atLeast, above };

struct Goal {
    std::string figure;  // what is measured, as printed; also the key its measurement is given by
    Bound bound;
    double limit;
    std::string unit;  // printed after each number, e.g. "ms"; empty for a plain number
};

class Goals {
public:
    // Adds goals to the program's list, printed in the order they were declared.
    void declare(const std::vector<Goal>& goals) { goals_.insert(goals_.end(), goals.begin(), goals.end()); }
    bool isDeclared() const { return !goals_.empty(); }

    // The figure measured for `goal`; a later measurement of the same goal replaces it.
    void measured(const Goal& goal, double value) { values_[goal.figure] = value; }

    static bool isMet(const Goal& goal, double value)
    {
        switch (goal.bound) {
        case Bound::atMost:
            return value <= goal.limit;
        case Bound::atLeast:
            return value >= goal.limit;
        case Bound::above:
            return value > goal.limit;
        }
        return false;
    }

    // Prints every goal with its figure and verdict; true when every goal was measured and met.
    bool print() const
    {
        int met = 0;
        std::printf("\nGoals:\n");
        for (const auto& goal : goals_) {
            const auto value = values_.find(goal.figure);
            const bool measured = value != values_.end();
            const bool ok = measured && isMet(goal, value->second);
            met += ok ? 1 : 0;
            std::printf("  %s: ", goal.figure.c_str());
            if (measured)
                std::printf("%.6g%s", value->second, withSpace(goal.unit).c_str());
            else
                std::printf("not measured");
            std::printf(" (goal: %s %.6g%s): %s\n", boundText(goal.bound), goal.limit, withSpace(goal.unit).c_str(),
                        ok ? "met" : "NOT met");
        }
        const bool all = met == static_cast<int>(goals_.size());
        std::printf("Verdict: %d of %zu goals met%s\n", met, goals_.size(), all ? "" : " (NOT all met)");
        std::fflush(stdout);
        return all;
    }

private:
    static const char* boundText(Bound bound)
    {
        switch (bound) {
        case Bound::atMost:
            return "at most";
        case Bound::atLeast:
            return "at least";
        case Bound::above:
            return "more than";
        }
        return "";
    }
    static std::string withSpace(const std::string& unit)
    {
        if (unit.empty() || unit == "%")
            return unit;
        return " " + unit;
    }

    std::vector<Goal> goals_;
    std::map<std::string, double> values_;
};

// The program's goals.
inline Goals& goals()
{
    static Goals programGoals;
    return programGoals;
}

}  // namespace kelvanto::bench
