#!/bin/sh
# Makes the test workbooks of the roster import with LibreOffice, from CSV,
# into this folder. Each workbook has one sheet, named after its CSV file
# (sheet1.csv gives a sheet called sheet1); formulas in the CSV are
# evaluated on import, so the workbooks hold formulas with their results.
# Every workbook is written from the same CSV as .xls, .xlsx, .ods and
# .fods (some also as .xlsm), so that each format can be held against the
# .xls. Also writes CSV files as the import reads them (UTF-8 with and
# without a byte-order mark, GBK; comma, semicolon and tab) and the bad
# files: a truncated workbook, a text file and an empty file, all named
# .xls.
#
#   sh tests/data/workbooks/make-workbooks.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# comma, double quote, UTF-8, from line 1, no column formats, default
# language, quoted fields not forced to text, special numbers (dates)
# detected, ..., formulas evaluated.
csv_filter='CSV:44,34,76,1,,0,false,true,false,false,false,-1,true'

# convert DIR SHEET EXTENSION FILTER: DIR/SHEET.csv becomes
# DIR/SHEET.EXTENSION.
convert() {
    soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
        --infilter="$csv_filter" --convert-to "$3:$4" --outdir "$1" "$1/$2.csv" >/dev/null 2>&1
    test -s "$1/$2.$3"
}

# workbook FILE SHEET [xlsm]: the CSV on stdin becomes FILE.xls, FILE.xlsx,
# FILE.ods and FILE.fods (and FILE.xlsm) with that sheet; the CSV itself
# is kept as $work/FILE.csv.
workbook() {
    dir="$work/$1"
    mkdir -p "$dir"
    cat > "$dir/$2.csv"
    cp "$dir/$2.csv" "$work/$1.csv"
    set -- "$1" "$2" xls 'MS Excel 97' xlsx 'Calc MS Excel 2007 XML' ods calc8 \
        fods 'OpenDocument Spreadsheet Flat XML' ${3:+xlsm 'Calc MS Excel 2007 VBA XML'}
    name=$1 sheet=$2
    shift 2
    while [ $# -gt 0 ]; do
        convert "$dir" "$sheet" "$1" "$2"
        mv "$dir/$sheet.$1" "$here/$name.$1"
        shift 2
    done
}

workbook three-people sheet1 xlsm <<'CSV'
姓名,职务,性别
张三,值班领导,男
李四,值班人员,女
王五,值班人员,男
CSV

workbook capital-sheet-name Sheet1 <<'CSV'
姓名,职务,性别
赵六,值班领导,女
钱七,值班人员,男
CSV

workbook no-sheet1 人员 <<'CSV'
姓名,职务,性别
张三,值班领导,男
李四,值班人员,女
CSV

workbook five-columns sheet1 <<'CSV'
姓名,职务,性别,电话,备注
孙八,值班人员,男,13900000000,甲
周九,值班领导,女,13900000001,乙
CSV

workbook two-columns sheet1 <<'CSV'
姓名,职务
吴十,值班人员
郑一,值班领导
CSV

workbook empty-name sheet1 <<'CSV'
姓名,职务,性别
,值班人员,女
冯二,值班人员,男
CSV

workbook empty-rows sheet1 <<'CSV'
姓名,职务,性别
陈三,值班领导,男


褚四,值班人员,女
CSV

workbook numbers-and-dates sheet1 <<'CSV'
编号,数值,日期
13800138000,1.5,2015-12-28
2015-12-28,13800138000,-2.25
TRUE,FALSE,2015-12-28 08:30:00
CSV

workbook title-only sheet1 <<'CSV'
姓名,职务,性别
CSV

workbook formulas sheet1 <<'CSV'
姓名,职务,性别
"=CONCATENATE(""张"",""三"")",值班领导,"=IF(1=1,""男"",""女"")"
"=UPPER(""li"")&""四""",值班人员,"=IF(2>1,""女"",""男"")"
=1+1.5,"=REPT(""值班"",1)&""人员""","=LEFT(""男性"",1)"
CSV

# Comparisons and logical functions in cells of the General format: the
# office shows TRUE or FALSE; numbers from formulas beside them for contrast.
workbook logical-formulas sheet1 xlsm <<'CSV'
姓名,职务,性别
张三,=1>0,=2<1
李四,"=AND(1=1,2>1)","=OR(1>2,2>3)"
王五,=NOT(1=1),=ISBLANK(Z99)
=1=1,=TRUE(),=FALSE()
赵六,=1*1,=0*5
CSV

# Logical results that depend on other logical results, in one block of
# formulas: each must read as the office shows it, TRUE or FALSE, and a
# number taken from a number stays a number. Only as .xls.
dir="$work/dependent-logical-formulas"
mkdir -p "$dir"
cat > "$dir/sheet1.csv" <<'CSV'
姓名,职务,性别
周一,=1<0,=NOT(B2)
=1>0,"=AND(A3,TRUE())",=NOT(B3)
吴二,=2<1,"=AND(B4,TRUE())"
郑三,=0*5,=B5
CSV
convert "$dir" sheet1 xls 'MS Excel 97'
mv "$dir/sheet1.xls" "$here/dependent-logical-formulas.xls"

# A tab and a line break inside names.
printf '姓名,职务,性别\n"张\t三",值班领导,男\n"李\n四",值班人员,女\n' | workbook control-characters sheet1

# Every control character but NUL inside a name, one a row, and tabs and
# line breaks where they could be mistaken for something else: at the ends,
# alone, beside an apostrophe or in what would otherwise be a number or a
# formula; the third column of the Text format, under which the office
# takes an apostrophe in front for part of the text.
{
    printf '姓名,职务,性别\n'
    for c in 001 002 003 004 005 006 007 010 011 012 013 014 015 016 017 020 021 022 023 024 025 026 027 \
        030 031 032 033 034 035 036 037 177; do
        printf "\"甲\\${c}乙\",值班人员,男\n"
    done
    printf '"\t前",值班领导,"\n女"\n"后\t","\t","\r\n"\n"\047引\t号","007\t","1\t2"\n'
    printf '"=1+1\t","\t\t","a\r\nb\rc"\n"\047\047两\t","\0471\t","\047文\t本"\n'
} | csv_filter='CSV:44,34,76,1,3/2,0,false,true,false,false,false,-1,true' workbook control-characters-all sheet1

# Two people, then a stray value far to the right (column IV, the last of
# an .xls sheet) in row 6: the used area has six rows and 256 columns.
{
    printf '姓名,职务,性别\n钱一,值班领导,男\n孙二,值班人员,女\n\n\n'
    i=1
    while [ $i -lt 256 ]; do printf ','; i=$((i + 1)); done
    printf 'stray\n'
} | workbook stray-value-far-right sheet1

# Commas, semicolons, a tab, quotes and line breaks inside quoted fields.
workbook quoted-fields sheet1 <<'CSV'
姓名,职务,性别
"张,三",值班领导,男
"李""四""",值班人员;甲,女
"王
五","值班	人员","男,女"
CSV

# The CSV files, as the import reads them. What LibreOffice made the
# workbooks of, as it was (UTF-8, comma, line feeds):
for name in three-people empty-name empty-rows five-columns two-columns title-only control-characters quoted-fields; do
    cp "$work/$name.csv" "$here/$name.csv"
done
# The same table in other encodings, separators and line ends.
printf '\357\273\277' | cat - "$work/three-people.csv" > "$here/three-people-bom.csv"
sed 's/$/\r/' "$work/three-people.csv" | iconv -f UTF-8 -t GBK > "$here/three-people-gbk.csv"
tr ',' ';' < "$work/three-people.csv" > "$here/three-people-semicolon.csv"
tr ',' '\t' < "$work/three-people.csv" > "$here/three-people-tab.csv"
# What a spreadsheet program's "Unicode text" gives: UTF-16 with its
# byte-order mark, tabs, CR LF; and the same table in GB18030.
{ printf '\377\376'; tr ',' '\t' < "$work/three-people.csv" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } \
    > "$here/three-people-utf16le.csv"
{ printf '\376\377'; tr ',' '\t' < "$work/three-people.csv" | iconv -f UTF-8 -t UTF-16BE; } \
    > "$here/three-people-utf16be.csv"
iconv -f UTF-8 -t GB18030 < "$work/three-people.csv" > "$here/three-people-gb18030.csv"
: > "$here/empty.csv"
printf '\357\273\277' > "$here/bom-only.csv"
# Tables whose legacy bytes read both ways (Big5 as GBK and GBK as Big5),
# beside their UTF-8 text: traditional names in Big5, a name beyond GBK in
# GB18030.
cat > "$here/traditional.csv" <<'CSV'
姓名,職務,性別
張三,值班領導,男
陳美玲,值班人員,女
王五,值班人員,男
CSV
iconv -f UTF-8 -t BIG5 < "$here/traditional.csv" > "$here/traditional-big5.csv"
cat > "$here/simplified.csv" <<'CSV'
姓名,职务,性别
中文,值班领导,男
𠮷田,值班人员,女
CSV
iconv -f UTF-8 -t GB18030 < "$here/simplified.csv" > "$here/simplified-gb18030.csv"
# Bytes that no encoding the import knows reads as text.
printf '姓名,性别\n\200\377,男\n' > "$here/no-known-encoding.csv"
iconv -f UTF-8 -t GBK > "$here/quoted-fields-gbk-semicolon.csv" <<'CSV'
姓名;职务;性别
"张,三";值班领导;男
"李""四""";"值班人员;甲";女
"王
五";"值班	人员";男,女
CSV
{ printf '\357\273\277'; sed 's/$/\r/'; } > "$here/quoted-fields-bom-tab.csv" <<'CSV'
姓名	职务	性别
张,三	值班领导	男
"李""四"""	值班人员;甲	女
"王
五"	"值班	人员"	男,女
CSV
# Values a workbook would take for numbers, dates, logical values and
# formulas stay the texts they are.
cat > "$here/texts-only.csv" <<'CSV'
编号,日期,备注
007,2016-01-01,TRUE
=1+1,1.50,13800138000
CSV

head -c 2048 "$here/three-people.xls" > "$here/truncated.xls"
printf '姓名,职务,性别\n张三,值班领导,男\n' > "$here/text.xls"
cp "$here/text.xls" "$here/text.xlsx"
: > "$here/empty.xls"

# An array formula and formulas that depend on another formula's logical
# result, which CSV cannot express: written as flat OpenDocument by hand,
# with the results (as plain numbers) that the office would save, and as
# saved by the office itself, which it does not calculate again on load.
cell() { printf '     <table:table-cell %s office:value-type="float" office:value="%s" calcext:value-type="float"><text:p>%s</text:p></table:table-cell>\n' "$1" "$2" "$2"; }
name() { printf '     <table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>\n' "$1"; }
{
    cat <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:meta><meta:generator>LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2</meta:generator></office:meta>
 <office:body>
  <office:spreadsheet>
   <table:table table:name="sheet1">
    <table:table-row>
XML
    name 姓名; name 职务; name 性别
    printf '    </table:table-row>\n    <table:table-row>\n'
    name 周八
    cell 'table:formula="of:=1&lt;0"' 0
    cell 'table:formula="of:=NOT([.B2])"' 1
    printf '    </table:table-row>\n    <table:table-row>\n'
    name 吴九
    cell 'table:formula="of:=[.C3]*1"' 1
    cell 'table:formula="of:=2&gt;1"' 1
    printf '    </table:table-row>\n    <table:table-row>\n'
    name 郑十; name 值班人员; name 男
    printf '    </table:table-row>\n    <table:table-row>\n'
    name 孙七
    cell 'table:formula="of:=1&gt;0" table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="1"' 1
    cell 'table:formula="of:=1&gt;0"' 1
    cat <<'XML'
    </table:table-row>
   </table:table>
  </office:spreadsheet>
 </office:body>
</office:document>
XML
} > "$here/array-and-dependent-formulas.fods"
