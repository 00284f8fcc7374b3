#pragma once

#include "roster/RosterTable.h"

#include <QAbstractTableModel>
#include <QVector>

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
    void removePerson(int row);
    void clear();
    const ListedPerson& person(int row) const { return people_[row]; }
    // The row that lists the stored row; -1 when none does.
    int rowOf(qint64 rowId) const;

private:
    QVector<ListedPerson> people_;
};
