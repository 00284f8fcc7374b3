#!/bin/sh
# Runs a test under one of the locales generated into DIR, as a desktop
# whose language it is would run the program: LANG set, every other locale
# variable cleared. Fails, without running the test, where that locale does
# not load from DIR.
#   run-under-locale.sh DIR LOCALE COMMAND [ARGUMENT...]
set -u
dir="$1"
locale="$2"
shift 2
unset LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES LC_PAPER LC_NAME \
      LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION LANGUAGE
LOCPATH="$dir"
LANG="$locale"
export LOCPATH LANG
problem="$(locale 2>&1 >/dev/null)"
if [ -n "$problem" ]; then
    echo "FAIL: the locale $locale does not load from $dir:"
    echo "$problem"
    exit 1
fi
exec "$@"
