#pragma once

#include <QJsonObject>
#include <QString>

// What tests/export/read-table.py (openpyxl, Python's csv) sees in a table
// file; an empty object with the reason in *error when it cannot read it.
QJsonObject readTableFile(const QString& path, QString* error);
