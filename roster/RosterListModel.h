#pragma once

#include "roster/RosterTable.h"

#include <QAbstractTableModel>
#include <QVector>

#include <optional>

// The rows behind the roster list: one listed person a row, 姓名, 职务 and
// 性别 in the three titled columns. Only the name is selectable; nothing is
// editable. The view asks for the texts it shows, so a roster of any size
// costs one copy of its people and no item a cell.
class RosterListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Every row replaced by these people, in their order.
    void setPeople(QVector<ListedPerson> people);
    // These people listed after the others, in their order.
    void appendPeople(QVector<ListedPerson> people);
    void removePerson(int row);
    void clear();
    const ListedPerson& person(int row) const { return people_[row]; }
    // The row that lists this person from this stored row; -1 when none
    // does (row ids are reused: the same id may hold someone else now).
    int rowOf(const ListedPerson& listed) const;
    // The stored row listed last; nothing for an empty list.
    std::optional<qint64> lastRowId() const;

private:
    QVector<ListedPerson> people_;
};
