# shellcheck shell=sh disable=SC2154 # bench.sh's own variables
# The Linux programs, each against the floor of its CPU as uname -m names
# it, the cheapest standard process (/bin/true) and what a user would run
# instead (cat of the banner file).  Without a floor for this CPU they are
# skipped, with a line saying so.  Wall time is taken in rounds;
# instructions are counted by callgrind, which counts the same for the same
# binary and environment, whatever the machine's load.

floor_source=$here/floor-$host.S
if [ ! -f "$floor_source" ]; then
    echo "bench: skipping the Linux builds: no floor is written for this CPU ($host)" >&2
    return
fi
cc -nostdlib -static -Xassembler -I -Xassembler "$top/tests" -o "$work/floor" "$floor_source"
printf '%s\n' floor "$(quote "$work/floor")" >"$work/linux.commands"
while IFS= read -r build; do
    printf '%s\n' "$(basename "$build")" "$(quote "$build/idbanner")" >>"$work/linux.commands"
done <"$work/linux.builds"
printf '%s\n' /bin/true /bin/true "cat banner" "/bin/cat $(quote "$golden")" \
    >>"$work/linux.commands"
measure linux "$runs"

# One callgrind run of each command.
valgrind=$(command -v valgrind)
while read -r name && read -r command; do
    count=$(eval "env -i $taskset --cpu-list $cpu $valgrind --tool=callgrind \
        --callgrind-out-file=/dev/null $command" </dev/null 2>&1 >/dev/null |
        awk '/Collected :/ { print $NF }')
    printf '%s\t%s instructions\n' "$name" "$count"
    if [ "$name" = linux-musl ]; then
        printf '%s\t%s\n' "$name" "$count" >"$work/musl.count"
    fi
done <"$work/linux.commands" >"$work/linux.extra"
printf 'linux-musl\t1.2\n' >"$work/linux.goals"
summarise linux floor "$runs"
if [ -f "$work/musl.count" ]; then
    count=$(cut -f2 "$work/musl.count")
    if [ "$count" -le 5000 ]; then met=met; else met="NOT met"; fi
    printf 'goal for linux-musl: at most 5000 instructions: %s, %s\n' "$count" "$met"
fi
