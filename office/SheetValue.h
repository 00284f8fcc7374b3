#pragma once

#include <QString>

// One cell of a worksheet as the workbook reader delivers it: the kind of
// value the cell holds (for a formula, the kind of its result) and the
// value itself.
struct SheetValue {
    enum Kind { Empty, Text, Number, Logical, Date, Time, DateTime, Error };

    Kind kind = Empty;
    // Text: the text itself; Error: the error as the cell shows it.
    QString text;
    // Number: the value; Logical: 0 for false, anything else for true;
    // Date, Time, DateTime: days since 1899-12-30, the time of day as the
    // fraction.
    double number = 0;

    static SheetValue ofText(const QString& text) { return {Text, text, 0}; }
    static SheetValue ofNumber(Kind kind, double number) { return {kind, QString(), number}; }
    friend bool operator==(const SheetValue&, const SheetValue&) = default;
};
