# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# without Wine or qemu: the builds need them only for tests, and configure stops with tests on
for preset in windows-x64 linux-aarch64; do
    without_emulators cmake -S . -B "$work/$preset-untested" --preset "$preset" -DBUILD_TESTING=OFF
    without_emulators cmake --build "$work/$preset-untested"
    if without_emulators cmake -S . -B "$work/$preset-tests" --preset "$preset" \
        >"$work/$preset-tests.log" 2>&1; then
        echo "$preset configured its tests without their emulator"
        exit 1
    fi
    # One line, which CMake wraps.
    tr -s ' \n' '  ' <"$work/$preset-tests.log" |
        grep -qE "apt-get install (wine64|qemu-user-static) \(or configure with -DBUILD_TESTING=OFF\)"
done
