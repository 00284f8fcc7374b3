#include "schedule/DutyCounts.h"

#include "schedule/ScheduleGrid.h"

#include <QDate>
#include <QHash>

namespace {

constexpr int kDateColumn = 0;
constexpr int kLeaderColumn = 1;
constexpr int kDayShiftColumn = 2;
constexpr int kNightShiftColumn = 3;

// Reads a number of one to four digits without a leading zero, as dateText
// writes it, followed by the given character; moves pos past both.
bool readNumber(const QString& text, qsizetype& pos, QChar unit, int& number)
{
    const qsizetype start = pos;
    number = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && pos - start < 4)
        number = number * 10 + (text[pos++].unicode() - u'0');
    if (pos == start || text[start] == u'0' || pos >= text.size() || text[pos] != unit)
        return false;
    ++pos;
    return true;
}

// The day a date text names, when it is exactly what dateText writes for
// it ("2016年2月6日"); otherwise no day. Read by hand: a regular expression
// per row would cost most of the count over a long range.
QDate dayOfDateText(const QString& text)
{
    qsizetype pos = 0;
    int year = 0, month = 0, day = 0;
    if (!readNumber(text, pos, u'年', year) || !readNumber(text, pos, u'月', month)
        || !readNumber(text, pos, u'日', day) || pos != text.size())
        return QDate();
    return QDate(year, month, day); // invalid for 2月30日 and the like
}

bool isWeekend(QDate day)
{
    return day.isValid() && day.dayOfWeek() >= Qt::Saturday;
}

} // namespace

DutyCounts countDuties(const ScheduleGrid& grid, const QStringList& rosterNames)
{
    // Every name gets its place as soon as it is known: the roster's names
    // first, so that they keep the list's order; unused places drop at the end.
    QList<DutyCount> places;
    QHash<QString, qsizetype> placeOf;
    const auto placeFor = [&](const QString& name) -> DutyCount& {
        auto found = placeOf.constFind(name);
        if (found == placeOf.constEnd()) {
            found = placeOf.insert(name, places.size());
            places.append(DutyCount{name});
        }
        return places[*found];
    };
    for (const QString& name : rosterNames)
        if (!name.isEmpty())
            placeFor(name);

    DutyCounts counts;
    const int lastRow = grid.rowCount() - 1;
    counts.days = lastRow;
    for (int row = 1; row <= lastRow; ++row) {
        const bool weekend = isWeekend(dayOfDateText(grid.cellText(row, kDateColumn)));
        for (const int column : {kLeaderColumn, kDayShiftColumn, kNightShiftColumn}) {
            const QString name = grid.cellText(row, column);
            if (name.isEmpty())
                continue;
            DutyCount& count = placeFor(name);
            ++(column == kLeaderColumn ? count.leader : column == kDayShiftColumn ? count.dayShift : count.nightShift);
            count.weekend += weekend ? 1 : 0;
        }
    }

    for (const DutyCount& count : places)
        if (count.total() > 0)
            counts.people.append(count);
    if (lastRow >= 1)
        counts.range = grid.cellText(1, kDateColumn) + u'至' + grid.cellText(lastRow, kDateColumn);
    return counts;
}

QStringList dutyCountTexts(const DutyCount& count)
{
    return {count.name,
            QString::number(count.leader),
            QString::number(count.dayShift),
            QString::number(count.nightShift),
            QString::number(count.weekend),
            QString::number(count.total())};
}

QString dutyCountsSummary(const DutyCounts& counts)
{
    const QString days = QStringLiteral("%1 天").arg(counts.days);
    return counts.range.isEmpty() ? days : counts.range + QStringLiteral("　") + days;
}
