# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# the emulator named qemu-aarch64 only, as Debian names it after Debian 13
mkdir "$work/qemu-only"
cp /usr/bin/qemu-aarch64-static "$work/qemu-only/qemu-aarch64"
# shellcheck disable=SC2016 # expanded by the shell in the namespace
without_emulators env PATH="$work/qemu-only:$PATH" /bin/bash -euo pipefail -c '
    cmake -S . -B "$1" --preset linux-aarch64 >/dev/null
    grep -qx "IDBANNER_QEMU:FILEPATH=$2/qemu-aarch64" "$1/CMakeCache.txt"
    cmake --build "$1" >/dev/null
    ctest --test-dir "$1" --output-on-failure -R "^PlainRun$"' \
    qemu-only "$work/aarch64-qemu-only" "$work/qemu-only"
