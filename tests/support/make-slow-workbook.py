#!/usr/bin/env python3
"""Writes a workbook that keeps an office busy loading it for many seconds
while it takes little room on disk: its sheet1 holds ROWS rows of CELLS
cells, each of one text of 1,800 letters: some 1.9 GB of XML with the
defaults, which a zip holds in some 12 MB (the office refuses a sheet of
more than about 2 GB at once). An .ods (OpenDocument) or an .xlsx (Office
Open XML), by the file's name.

    make-slow-workbook.py FILE.ods|FILE.xlsx [ROWS [CELLS]]
"""

import sys
import zipfile

WIDTH = 1800

XLSX_PARTS = {
    "[Content_Types].xml":
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml"'
        ' ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml"'
        ' ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '</Types>',
    "_rels/.rels":
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Target="xl/workbook.xml" Type='
        '"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"/>'
        '</Relationships>',
    "xl/workbook.xml":
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
        ' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels":
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Target="worksheets/sheet1.xml" Type='
        '"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"/>'
        '</Relationships>',
}

ODS_MANIFEST = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
    '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
    '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
    '</manifest:manifest>')


def write_rows(part, head, row, rows, tail):
    part.write(head)
    thousand = row * 1000
    for _ in range(rows // 1000):
        part.write(thousand)
    part.write(row * (rows % 1000))
    part.write(tail)


def xlsx(path, rows, cells):
    cell = '<c t="inlineStr"><is><t>' + "x" * WIDTH + "</t></is></c>"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as workbook:
        for name, text in XLSX_PARTS.items():
            workbook.writestr(name, text)
        with workbook.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as sheet:
            write_rows(sheet,
                       b'<?xml version="1.0" encoding="UTF-8"?>'
                       b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>',
                       ("<row>" + cell * cells + "</row>").encode(), rows, b"</sheetData></worksheet>")


def ods(path, rows, cells):
    cell = '<table:table-cell office:value-type="string"><text:p>' + "x" * WIDTH + "</text:p></table:table-cell>"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as workbook:
        # The type first and stored, as OpenDocument asks.
        workbook.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                          compress_type=zipfile.ZIP_STORED)
        workbook.writestr("META-INF/manifest.xml", ODS_MANIFEST)
        with workbook.open("content.xml", "w", force_zip64=True) as content:
            write_rows(content,
                       b'<?xml version="1.0" encoding="UTF-8"?><office:document-content'
                       b' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
                       b' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
                       b' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
                       b'<office:body><office:spreadsheet><table:table table:name="sheet1">',
                       ("<table:table-row>" + cell * cells + "</table:table-row>").encode(), rows,
                       b"</table:table></office:spreadsheet></office:body></office:document-content>")


def main(path, rows=1048576, cells=1):
    (ods if path.endswith(".ods") else xlsx)(path, rows, cells)
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], *(int(a) for a in sys.argv[2:4])))
