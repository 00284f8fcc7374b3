#!/bin/sh
# Generates the locales the tests run under into a folder of the build tree,
# with localedef from the machine's locale sources (package `locales`); the
# machine's own locales are neither used nor changed. A locale that cannot
# be generated, or does not load from there, fails the run and says why:
# a test under an ungenerated locale would run as C and prove nothing.
#   generate-locales.sh DIR NAME.CHARMAP...      e.g. DIR zh_CN.UTF-8 C.UTF-8
set -u
dir="$1"
shift
mkdir -p "$dir" || { echo "FAIL: cannot make $dir"; exit 1; }
command -v localedef >/dev/null 2>&1 || { echo "FAIL: localedef is missing (libc-bin)"; exit 1; }

# One localedef a locale, all at once: each takes about a second.
pids=""
for name in "$@"; do
    rm -rf "${dir:?}/$name"
    localedef -i "${name%%.*}" -f "${name#*.}" "$dir/$name" >"$dir/$name.log" 2>&1 &
    pids="$pids $!"
done
for pid in $pids; do
    wait "$pid"
done

failed=0
for name in "$@"; do
    # glibc says on standard error when a locale does not load.
    charmap="$(LOCPATH="$dir" LC_ALL="$name" locale charmap 2>"$dir/$name.check")"
    if [ -s "$dir/$name.check" ] || [ "$charmap" != "${name#*.}" ]; then
        echo "FAIL: the locale $name could not be generated into $dir"
        echo "  (are the locale sources of the package 'locales' installed?)"
        sed 's/^/  localedef: /' "$dir/$name.log"
        sed 's/^/  locale: /' "$dir/$name.check"
        failed=1
    else
        echo "generated $name"
    fi
    rm -f "$dir/$name.log" "$dir/$name.check"
done
exit $failed
