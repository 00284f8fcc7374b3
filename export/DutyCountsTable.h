#pragma once

#include "export/PrintedTable.h"

struct DutyCounts;

// The duty counts as they go to paper: titled "值班统计", the range and the
// number of days under the title, then the dialog's columns and rows, with
// the same texts.
PrintedTable dutyCountsTable(const DutyCounts& counts);
