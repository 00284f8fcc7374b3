/*
 * Stands in for a spreadsheet program by logging each request as text and keeping written cells in
 * memory. Both classes share one SpreadsheetRecord by reference, and addWorkbook checks the
 * application's program number before adding to it. A write needs an added workbook and a range,
 * set start first and then end; without either it is remembered as failed until finishWrites.
 */
#include "tests/export/RecordingSpreadsheet.h"

#include <utility>

RecordingApplication::RecordingApplication(SpreadsheetRecord& r)
    : record(r)
{
}

bool RecordingApplication::createApplication()
{
    record.requests << QStringLiteral("createApplication");
    // Numbers start at 1, since 0 stands for no program.
    program = canStart ? ++record.programs : 0;
    return canStart;
}

void RecordingApplication::setVisible(bool visible)
{
    record.requests << QStringLiteral("setVisible %1").arg(visible ? "true" : "false");
}

RecordingWorkbook::RecordingWorkbook(SpreadsheetRecord& record)
    : record_(record)
{
}

bool RecordingWorkbook::addWorkbook(SpreadsheetApplication& application)
{
    record_.requests << QStringLiteral("addWorkbook");
    // Cleared before either refusal below, so later writes cannot reach the previous workbook.
    workbook_ = -1;
    sheet_ = 0;
    start_.clear();
    end_.clear();
    range_.clear();
    failed_ = false;
    auto& program = static_cast<RecordingApplication&>(application);
    if (program.program == 0)
        return false;
    if (program.refusesWorkbooks)
        return true; // the request failed and was dropped
    record_.workbooks.append(QMap<QString, QString>());
    workbook_ = int(record_.workbooks.size()) - 1;
    sheet_ = 1;
    return true;
}

void RecordingWorkbook::setCurrentSheet(int n)
{
    record_.requests << QStringLiteral("setCurrentSheet %1").arg(n);
    // A new workbook has one sheet here: asking for another is refused.
    if (workbook_ >= 0 && n == 1)
        sheet_ = n;
}

void RecordingWorkbook::setRangeStart(const QString& address)
{
    record_.requests << QStringLiteral("setRangeStart ") + address;
    start_ = address;
}

void RecordingWorkbook::setRangeEnd(const QString& address)
{
    record_.requests << QStringLiteral("setRangeEnd ") + address;
    end_ = address;
    // Start a1 and end b2 give the one key "a1:b2"; equal ends give "a1".
    if (sheet_ != 0)
        range_ = start_ == end_ ? start_ : start_ + QLatin1Char(':') + end_;
}

void RecordingWorkbook::setRangeValue(const QString& text)
{
    record_.requests << QStringLiteral("setRangeValue ") + text;
    if (workbook_ >= 0 && !range_.isEmpty())
        record_.workbooks[workbook_][range_] = text;
    else
        failed_ = true;
}

bool RecordingWorkbook::finishWrites()
{
    record_.requests << QStringLiteral("finishWrites");
    // Reading the flag also clears it, so a failure is reported once.
    return !std::exchange(failed_, false);
}
