#!/bin/sh
# The manual page formats without a warning (as lintian reads it) and names
# what a user looks for in it: every feature, the kinds an import reads, the
# options, the default password, where the roster lies and the password
# tool.
#   manual-page.sh PAGE
set -u
page="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
command -v man >/dev/null 2>&1 || { echo "FAIL: man is missing"; exit 1; }
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/text" 2>"$work/warnings"
[ -s "$work/warnings" ] && { echo "FAIL: the page formats with warnings:"; cat "$work/warnings"; failed=1; }
# Joined into one line, so that a name broken over two lines is found.
tr -s ' \n' ' ' <"$work/text" >"$work/line"
for name in 另存为 打印… 打印预览 "导出为 PDF" 值班统计 导入 导出 添加 删除 清空 排班 女性不上夜班 \
            .xls .xlsx .xlsm .ods .fods .csv xdg-open \
            --help --version kqt7.3 值班人员.db XDG_DATA_HOME ".local/share/duty-roster" \
            duty-roster-set-database-password DBUS_SESSION_BUS_ADDRESS; do
    grep -qF -- "$name" "$work/line" || { echo "FAIL: the page does not name $name"; failed=1; }
done
[ $failed -eq 0 ] && echo "manual page: passed"
exit $failed
