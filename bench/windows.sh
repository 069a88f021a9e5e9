# shellcheck shell=sh disable=SC2154 # bench.sh's own variables
# The Windows program (idbanner.exe) under Wine against its floor, with the
# modules each loads.  Wine's own start-up is most of each run, so that
# ratio understates the difference on Windows itself.  It runs in a Wine
# prefix in the scratch directory.

mingw=$(command -v x86_64-w64-mingw32-gcc || command -v x86_64-w64-mingw32-gcc-posix || :)
# The Wine loader and server that the build found (cmake/toolchains/).
wine=$(cached "$windows_build" IDBANNER_WINE64 || :)
wineserver=$(cached "$windows_build" IDBANNER_WINESERVER || :)
if [ -z "$mingw" ] || [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
    echo "bench: the Windows build needs MinGW-w64's gcc and Wine" >&2
    exit 2
fi
mkdir "$work/windows"
sed 's/$/\r/' "$golden" >"$work/windows/banner.txt"
"$mingw" -nostdlib -e start -Xassembler -I -Xassembler "$work/windows" \
    -o "$work/windows/floor.exe" "$here/floor-windows.S" -lkernel32
# A prefix of the benchmark's own, whose server outlasts the gaps between
# runs, so that no run pays for a server start.
wine_env="WINEPREFIX=$work/wine-prefix $(grep -v '^#' "$top/tests/wine.env" | tr '\n' ' ')"
printf 'bench: making a Wine prefix\n' >&2
# shellcheck disable=SC2086 # the variables are split on purpose
env $wine_env sh "$top/tests/wine.sh" start "$wine" "$wineserver" 60 >"$work/wineboot.log" 2>&1 || {
    cat "$work/wineboot.log" >&2
    echo "bench: wineboot could not make the Wine prefix" >&2
    exit 1
}
printf '%s\n' "windows floor" "$wine $(quote "$work/windows/floor.exe")" \
    "$(basename "$windows_build")" "$wine $(quote "$windows_build/idbanner.exe")" \
    >"$work/windows.commands"
# shellcheck disable=SC2086 # the variables are split on purpose
measure windows "$windows_runs" $wine_env
while read -r name && read -r command; do
    modules=$(eval "env $wine_env WINEDEBUG=+loaddll $command" 2>&1 >/dev/null </dev/null |
        grep -c 'Loaded L')
    printf '%s\t%s modules loaded\n' "$name" "$modules"
done <"$work/windows.commands" >"$work/windows.extra"
printf '%s\t1.25\n' "$(basename "$windows_build")" >"$work/windows.goals"
echo "(under Wine, whose own start-up is most of each run: the ratio understates Windows')"
summarise windows "windows floor" "$windows_runs"
