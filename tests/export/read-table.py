#!/usr/bin/python3
"""Reads a table file the program wrote, with readers none of its code wrote,
and prints what they see as JSON: openpyxl for .xlsx, Python's csv module
for .csv.

    read-table.py FILE
"""

import csv
import json
import re
import sys


def unescape(text):
    # A cell's "_xHHHH_" stands for that character (ECMA-376, ST_Xstring).
    # openpyxl 3.0 reads "_x005F_" (a literal "_") itself, but leaves the
    # escapes of control characters, which its own writer makes, as they
    # stand: those are undone here, as openpyxl.utils.escape would.
    def control(m):
        code = int(m.group(1), 16)
        return chr(code) if code < 0x20 else m.group(0)
    return re.sub(r"_x([0-9A-Fa-f]{4})_", control, text)


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows():
        rows.append([{"text": unescape(c.value) if isinstance(c.value, str) else c.value,
                      "kind": c.data_type,
                      "bordered": all(getattr(c.border, side).style == "thin"
                                      for side in ("left", "right", "top", "bottom"))} for c in row])
    letters = [chr(ord("A") + k) for k in range(sheet.max_column)]
    return {
        "sheets": len(book.worksheets),
        "rows": rows,
        "widths": [sheet.column_dimensions[x].width for x in letters],
        "header": sheet.oddHeader.center.text,
        "repeatedRows": sheet.print_title_rows,
        "paper": sheet.page_setup.paperSize,
        # Left out of the file, it is 1, as the schema says.
        "fitToWidth": 1 if sheet.page_setup.fitToWidth is None else int(sheet.page_setup.fitToWidth),
        "fitToHeight": None if sheet.page_setup.fitToHeight is None else int(sheet.page_setup.fitToHeight),
        "fitToPage": sheet.sheet_properties.pageSetUpPr.fitToPage,
    }


def read_csv(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    return {"bom": data.startswith(b"\xef\xbb\xbf"), "rows": rows}


path = sys.argv[1]
print(json.dumps(read_xlsx(path) if path.lower().endswith(".xlsx") else read_csv(path), ensure_ascii=False))
