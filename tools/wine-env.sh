# Sourced by the wine wrappers: pinned environment for Wine.
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEARCH=win64
# Quiet, but for Wine's own diagnosis of its set-up (no display, no explorer:
# a program then cannot make a window and ends at once).
export WINEDEBUG="${WINEDEBUG:--all,err+winediag}"
# No Mono/Gecko install prompts.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Language of the run (German or English); both use ANSI code page 1252.
export VELK_LANG="${VELK_LANG:-en}"
case "$VELK_LANG" in
  de) VELK_LOCALE=de_DE.UTF-8 ;;
  *)  VELK_LOCALE=en_US.UTF-8 ;;
esac
# Passed only to Wine (through env), so that shells without these locales stay quiet.
VELK_LOCALE_ENV=(env LANG="$VELK_LOCALE" LC_ALL="$VELK_LOCALE")
# Wine converts file names through the Unix locale: without it a name such as
# "Prüfung.velk" cannot be created. Where the system lacks the locale,
# tools/wine-env compiles a private copy beside the prefix.
VELK_LOCALE_DIR="$WINEPREFIX-locale"
if [ -f "$VELK_LOCALE_DIR/$VELK_LOCALE/LC_CTYPE" ]; then
  VELK_LOCALE_ENV+=(LOCPATH="$VELK_LOCALE_DIR")
fi
export TZ="${TZ:-UTC}"
VELK_WINE=/usr/lib/wine/wine64
[ -x "$VELK_WINE" ] || VELK_WINE="$(command -v wine64 || command -v wine)"
export WINELOADER="$VELK_WINE"
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY="${VELK_XVFB_DISPLAY:-:97}"
fi

# The prefix's private CUPS scheduler (tools/cups-env), when it runs: Wine
# prints through it; the test printer's jobs land in VELK_PRINT_DIR.
if [ -S "$WINEPREFIX-cups/cups.sock" ]; then
  export CUPS_SERVER="$WINEPREFIX-cups/cups.sock"
  export VELK_PRINT_DIR="$WINEPREFIX-cups/out"
fi
