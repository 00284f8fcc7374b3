#!/bin/sh
# The Debian package as a user's machine gets it: built by debhelper from the
# checkout, its files, its desktop entry and metainfo validated, lintian
# without an error on the .deb and without an error or a warning on the
# .changes, LibreOffice only recommended; the -dbgsym package beside it, with
# the debugging symbols of every program and library the package holds;
# then the installed program run from /usr by an ordinary user: --help and
# --version answer without a display, the first start prepares a private,
# empty roster in the user's data folder and shows the window, a later start
# opens the same roster. /usr is the package's only inside a private
# mount namespace (an overlay over the machine's own, which is never
# touched), so this needs root.
#   package-test.sh SOURCE_DIR
set -u
source_dir="$1"
support="$source_dir/tests/support"
[ "$(id -u)" -eq 0 ] || { echo "FAIL: the installed program's start needs root (a private mount namespace)"; exit 1; }
command -v sqlcipher >/dev/null 2>&1 || { echo "FAIL: sqlcipher is missing"; exit 1; }

work="$(mktemp -d)"
chmod 755 "$work"
. "$support/virtual-display.sh"
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

sh "$source_dir/scripts/build-package.sh" "$work/dist" || exit 1
deb="$(ls "$work"/dist/duty-roster_*.deb)"
version="$(dpkg-deb -f "$deb" Version)"
changes="$work/dist/duty-roster_${version}_$(dpkg-deb -f "$deb" Architecture).changes"
dbgsym="$work/dist/duty-roster-dbgsym_${version}_$(dpkg-deb -f "$deb" Architecture).deb"
arch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
lib="usr/lib/$arch/duty-roster"

# What the package holds, and what it must not.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$work/files"
for f in "$lib/duty-roster" "$lib/libduty-roster-uno.so" "$lib/set-database-password" \
         usr/bin/duty-roster usr/bin/duty-roster-set-database-password \
         usr/share/applications/duty-roster.desktop usr/share/icons/hicolor/64x64/apps/duty-roster.png \
         usr/share/metainfo/org.example.DutyRoster.metainfo.xml \
         usr/share/man/man1/duty-roster.1.gz usr/share/man/man1/duty-roster-set-database-password.1.gz; do
    grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
grep -q '值班人员.db' "$work/files" && fail "the package holds a roster file"
grep -q 'make-roster-file' "$work/files" && fail "the package holds the build's roster preparer"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
echo "$depends" | grep -q 'libreoffice\|libuno' && fail "LibreOffice is a dependency, not a recommendation"
dpkg-deb -f "$deb" Recommends | grep -q 'libreoffice-calc' || fail "LibreOffice Calc is not recommended"

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/duty-roster.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.DutyRoster.metainfo.xml" || fail "metainfo"
lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian"; fail "lintian reports an error"; }
echo "lintian:"; cat "$work/lintian"

# The .changes, with everything it lists beside it.
if [ -f "$changes" ]; then
    lintian --fail-on error,warning --pedantic "$changes" >"$work/lintian-changes" 2>&1 ||
        { cat "$work/lintian-changes"; fail "lintian reports an error or a warning on the .changes"; }
    echo "lintian on the .changes:"; cat "$work/lintian-changes"
    grep -q " $(basename "$dbgsym")\$" "$changes" || fail "the .changes does not list the -dbgsym package"
else
    fail "no $(basename "$changes") beside the package"
fi

# The debugging symbols: one file for each build id of the package's
# programs and libraries.
if [ -f "$dbgsym" ]; then
    [ "$(dpkg-deb -f "$dbgsym" Depends)" = "duty-roster (= $version)" ] ||
        fail "the -dbgsym package depends on '$(dpkg-deb -f "$dbgsym" Depends)'"
    dpkg-deb -c "$dbgsym" | awk '{print $6}' >"$work/debug-files"
    mkdir "$work/main"
    dpkg-deb -x "$deb" "$work/main"
    ids=0
    for f in $(find "$work/main" -type f); do
        id="$(readelf -n "$f" 2>/dev/null | sed -n 's/.*Build ID: //p')"
        [ -n "$id" ] || continue
        ids=$((ids + 1))
        grep -qx "./usr/lib/debug/.build-id/$(echo "$id" | cut -c 1-2)/$(echo "$id" | cut -c 3-).debug" "$work/debug-files" ||
            fail "no debugging symbols for ${f#"$work/main/"}"
    done
    [ $ids -ge 3 ] || fail "only $ids of the package's files carry a build id"
else
    fail "no -dbgsym package beside the package"
fi

# The installed program, as the user nobody with a home of its own.
start_virtual_display
home="$work/home"
mkdir -p "$home"
chown nobody "$home"
data="$home/.local/share"
roster="$data/duty-roster/值班人员.db"

# Runs the command as nobody, with a home of its own, the package's /usr
# laid over the machine's in a mount namespace of its own, and only the
# environment given.
#   as_user VARIABLE=VALUE... COMMAND ARGUMENT...
as_user() {
    unshare --mount --propagation private sh -c '
        work="$1"; home="$2"; shift 2
        mkdir -p "$work/upper" "$work/overlay-work" &&
        mount -t overlay overlay -o "lowerdir=$work/root/usr:/usr,upperdir=$work/upper,workdir=$work/overlay-work" /usr &&
        exec setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
            env HOME="$home" LANG=C.UTF-8 DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" "$@"
    ' sh "$work" "$home" "$@"
}

# Starts /usr/bin/duty-roster on the virtual display.
start_installed() {
    as_user DISPLAY="$DISPLAY" /usr/bin/duty-roster >"$work/$1.log" 2>&1 &
    app_pid=$!
}

# Expects the main window, closes it with Esc and expects code 0.
expect_window() {
    if window="$(wait_for_window "值班周安排表")"; then
        press_until_exit "$window" Escape
        [ "$code" = 0 ] || fail "$1: the program ended with '$code'"
    else
        fail "$1: no main window"
        echo "windows:"; xdotool search --name . getwindowname %@ 2>/dev/null
        echo "program output:"; cat "$work/$1.log"
    fi
    kill "$app_pid" 2>/dev/null
    app_pid=""
}

people() {
    sqlcipher "$roster" "PRAGMA key='kqt7.3';" "$@" 2>&1 | grep -v '^ok$'
}

# --help and --version, without a display.
as_user /usr/bin/duty-roster --version >"$work/version" 2>&1 || fail "--version ended with $?"
[ "$(cat "$work/version")" = "duty-roster $version" ] || { fail "--version printed:"; cat "$work/version"; }
as_user /usr/bin/duty-roster --help >"$work/help" 2>&1 || fail "--help ended with $?"
grep -q '^Usage: duty-roster' "$work/help" || { fail "--help printed:"; cat "$work/help"; }
[ -e "$roster" ] && fail "--help or --version prepared a roster"

start_installed first
expect_window "first start"
if [ -f "$roster" ]; then
    [ "$(stat -c %a "$roster")" = 600 ] || fail "the roster's mode is $(stat -c %a "$roster"), not 600"
    [ "$(stat -c %a "$(dirname "$roster")")" = 700 ] || fail "the roster's folder is not of mode 700"
    [ "$(stat -c %U "$roster")" = nobody ] || fail "the roster is not the user's own"
    [ "$(people 'SELECT count(*) FROM 值班人员;')" = 0 ] || fail "the new roster is not empty"
    people "INSERT INTO 值班人员 VALUES ('张三', '值班人员', '男');" >/dev/null
else
    fail "the first start prepared no roster at $roster"
fi

start_installed later
expect_window "later start"
[ "$(people 'SELECT 姓名 FROM 值班人员;')" = 张三 ] || fail "a later start did not keep the roster"

[ "$failed" = 0 ] && echo "the package installs, starts and keeps each user's roster"
exit "$failed"
