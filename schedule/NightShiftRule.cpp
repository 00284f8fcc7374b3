#include "schedule/NightShiftRule.h"

#include "roster/RosterTable.h"
#include "schedule/GenderLookup.h"
#include "schedule/ScheduleGrid.h"
#include "ui/MessageBox.h"

#include <optional>
#include <vector>

namespace {

constexpr int kDayShiftColumn = 2;
constexpr int kNightShiftColumn = 3;

// The days whose day shift holds a man, for the search of the nearest one.
// A day shift only ever changes from a man to a woman (the woman of a night
// takes it), so the set only shrinks: a day that holds a man points at
// itself, a day that does not points further on, and a search follows the
// pointers, halving its path as it goes. Each day shift's gender is asked
// for once, when the set is made.
class MenOnDayShifts {
public:
    MenOnDayShifts(const ScheduleGrid& grid, GenderLookup& genders)
        : end_(grid.rowCount())
        , next_(std::size_t(end_) + 1)
    {
        for (int i = 1; i < end_; ++i)
            next_[std::size_t(i)] = isWoman(grid.cellText(i, kDayShiftColumn), genders) ? i + 1 : i;
        next_[std::size_t(end_)] = end_; // past the last day: no man found
    }

    // The first day from `day` on whose day shift holds a man, else the
    // first from day 1 on (which then lies before `day`); 0 when none does.
    int nearest(int day)
    {
        int i = firstFrom(day);
        if (i == end_)
            i = firstFrom(1);
        return i == end_ ? 0 : i;
    }

    void takenByWoman(int day) { next_[std::size_t(day)] = day + 1; }

private:
    int firstFrom(int i)
    {
        while (next_[std::size_t(i)] != i) {
            next_[std::size_t(i)] = next_[std::size_t(next_[std::size_t(i)])];
            i = next_[std::size_t(i)];
        }
        return i;
    }

    int end_;
    std::vector<int> next_;
};

} // namespace

bool isWoman(const QString& name, GenderLookup& genders)
{
    return genders.genderOf(name) == kWoman;
}

void applyNightShiftRule(ScheduleGrid& grid, GenderLookup& genders)
{
    const int rows = grid.rowCount();
    // Made at the first woman on a night, before any exchange.
    std::optional<MenOnDayShifts> men;
    // A women-only staff would otherwise give one box for every day.
    bool telling = true;
    for (int j = 1; j < rows; ++j) {
        const QString woman = grid.cellText(j, kNightShiftColumn);
        if (!isWoman(woman, genders))
            continue;
        if (!men)
            men.emplace(grid, genders);
        if (const int i = men->nearest(j)) {
            const QString man = grid.cellText(i, kDayShiftColumn);
            grid.setCellText(i, kDayShiftColumn, woman);
            grid.setCellText(j, kNightShiftColumn, man);
            men->takenByWoman(i);
            continue;
        }
        if (!telling)
            continue;
        const CheckBoxAnswer answer = messageBoxWithCheckBox(kNoManFoundMessage, kNoMoreNoManNotices);
        telling = !answer.ticked && !answer.programEnding;
    }
}
