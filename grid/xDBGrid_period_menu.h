// The "Set period" menu of the filter dialogs: days, weeks, months,
// quarters, semesters, years and the periods up to or from today, each
// item handing its period (worked out from the date it is chosen on) to
// `choose`.
#pragma once

#include <functional>

#include "grid/xDBGrid_filter_cond.h"

class QMenu;

void FillPeriodMenu(QMenu* menu, const std::function<void(const TDatePeriod& period)>& choose);
