#!/bin/sh
# What a screen reader gets: the real program on a virtual display, with a
# session bus and the desktop's accessibility bus of its own; the names,
# descriptions and column headings of the main window must be on the bus.
#   accessibility-bus.sh PROGRAM MAKE_ROSTER_FILE BUS_TREE
# Runs itself again inside a private session bus.
set -u
if [ -z "${ACCESSIBILITY_BUS_INSIDE:-}" ]; then
    for tool in Xvfb xdotool dbus-run-session sqlcipher; do
        command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing"; exit 1; }
    done
    [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "FAIL: at-spi2-core is missing"; exit 1; }
    ACCESSIBILITY_BUS_INSIDE=1 exec dbus-run-session -- sh "$0" "$@"
fi
program="$1"
make_roster="$2"
bus_tree="$3"

work="$(mktemp -d)"
. "$(dirname "$0")/../support/virtual-display.sh"
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display

cp "$program" "$work/duty-roster"
"$make_roster" "$work/值班人员.db" >/dev/null
# One person, so that the list has a row under its headings.
printf "PRAGMA key='kqt7.3';\nINSERT INTO 值班人员 VALUES ('张三', '值班人员', '男');\n" \
    | sqlcipher "$work/值班人员.db" >/dev/null || { echo "FAIL: could not add a person"; exit 1; }
# Qt speaks to the bus when a screen reader asks for it, or when told so.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/duty-roster" >"$work/program.log" 2>&1 &
app_pid=$!

# Up to 60 s (a loaded machine is slow) until the window is on the bus.
tab="$(printf '\t')"
i=0
while :; do
    "$bus_tree" >"$work/tree.txt" 2>"$work/tree.log"
    grep -q "^spin box${tab}结束日期${tab}" "$work/tree.txt" && break
    i=$((i + 1))
    if [ $i -gt 120 ]; then
        echo "FAIL: the main window did not reach the accessibility bus"
        cat "$work/tree.txt" "$work/tree.log" "$work/program.log"
        exit 1
    fi
    sleep 0.5
done

failed=0
expect() {
    grep -qx "$1" "$work/tree.txt" || { echo "FAIL: not on the bus: $1"; failed=1; }
}
expect "spin box${tab}开始日期${tab}按 F4 或 Alt+向下键打开日历"
expect "spin box${tab}结束日期${tab}按 F4 或 Alt+向下键打开日历"
expect "table${tab}值班人员${tab}值班人员名单，每行一人：姓名、职务、性别。上下方向键选择人员，Delete 键删除所选人员"
expect "table${tab}值班表${tab}排好的值班表，每天一行：日期、值班领导、白班、夜班。方向键在格子间移动，F2 修改格子"
expect "cell${tab}张三${tab}"
expect "heading${tab}值班人员${tab}0${tab}姓名"
expect "heading${tab}值班人员${tab}1${tab}职务"
expect "heading${tab}值班表${tab}0${tab}日期"
expect "heading${tab}值班表${tab}2${tab}白班"
expect "heading${tab}值班表${tab}3${tab}夜班"
expect "push button${tab}导入${tab}"
expect "check box${tab}女性不上夜班${tab}"
[ $failed -eq 0 ] || { echo "what the bus holds:"; cat "$work/tree.txt"; }
[ $failed -eq 0 ] && echo "accessibility bus: passed"
exit $failed
