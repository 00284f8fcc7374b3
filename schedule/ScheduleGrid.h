#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class QTableWidget;

inline const QStringList kColumnTitles = {QStringLiteral("日期"), QStringLiteral("值班领导"),
                                          QStringLiteral("白班"), QStringLiteral("夜班")};
inline const QVector<int> kColumnWidths = {100, 70, 70, 70};

// Alignment codes of a cell range: anything but 2 and 3 means left.
enum CellAlignment { kAlignLeft = 1, kAlignCentre = 2, kAlignRight = 3 };

// The schedule as a table of texts: row 0 is the heading row, rows 1 to N
// the days. It drives the grid control on the main window, whose
// horizontal header shows row 0 and whose rows show the days.
class ScheduleGrid {
public:
    static constexpr int kRowHeight = 24;
    static constexpr int kDefaultColumnWidth = 60;

    // Gives the control the shape the window creates it with: the heading
    // and seven day rows, five empty columns.
    explicit ScheduleGrid(QTableWidget* control);

    int rowCount() const;
    void setRowCount(int n);
    int columnCount() const;
    void setColumnCount(int n);
    void setColumnWidth(int column, int pixels);
    void setCellText(int row, int column, const QString& text);
    QString cellText(int row, int column) const;
    void alignCells(int firstRow, int firstColumn, int lastRow, int lastColumn, int code);
    void layOutColumns(const QVector<int>& widths, const QStringList& titles);
    void fillWeekDates(QDate firstDay);

    // The Qt alignment of one cell, for those who draw or check it.
    Qt::Alignment cellAlignment(int row, int column) const;

    static QString dateText(QDate day);

private:
    QTableWidget* control_;
};
