/*
 * Answers a view from one vector whose index is the row number, so the vector may change only
 * between the matching begin and end calls. Replacing or clearing the people resets the model,
 * while appending and removing announce just the rows concerned. Two lookups lead back from the
 * shown rows to the stored ones.
 */
#include "roster/RosterListModel.h"

namespace {
constexpr int kColumns = 3;
}

int RosterListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : int(people_.size());
}

int RosterListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant RosterListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= people_.size())
        return {};
    const Person& p = people_[index.row()].person;
    switch (index.column()) {
    case 0:
        return p.姓名;
    case 1:
        return p.职务;
    case 2:
        return p.性别;
    }
    return {};
}

QVariant RosterListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole) {
        static const QString titles[kColumns] = {kNameField, kPostField, kGenderField};
        return titles[section];
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags RosterListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The selection shows on the first column only.
    return index.column() == 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

// The row id is searched first and the whole person compared only there. If id 7 is listed with
// another 职务 than the one given, the result is -1 and the search goes no further.
int RosterListModel::rowOf(const ListedPerson& listed) const
{
    for (int r = 0; r < people_.size(); ++r)
        if (people_[r].rowId == listed.rowId)
            return people_[r].person == listed.person ? r : -1;
    return -1;
}

std::optional<qint64> RosterListModel::lastRowId() const
{
    if (people_.isEmpty())
        return std::nullopt;
    return people_.last().rowId;
}

void RosterListModel::setPeople(QVector<ListedPerson> people)
{
    beginResetModel();
    people_ = std::move(people);
    endResetModel();
}

void RosterListModel::appendPeople(QVector<ListedPerson> people)
{
    // With nothing to add, the last row announced below would lie before the first.
    if (people.isEmpty())
        return;
    // Both bounds are inclusive: 3 people joining a list of 5 take rows 5 to 7. They must be
    // worked out before people is moved from.
    beginInsertRows(QModelIndex(), int(people_.size()), int(people_.size() + people.size() - 1));
    // Taken over whole where the list was empty: a long list is never
    // held twice.
    if (people_.isEmpty())
        people_ = std::move(people);
    else
        people_.append(std::move(people));
    endInsertRows();
}

void RosterListModel::removePerson(int row)
{
    if (row < 0 || row >= people_.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    people_.removeAt(row);
    endRemoveRows();
}

void RosterListModel::clear()
{
    setPeople({});
}
