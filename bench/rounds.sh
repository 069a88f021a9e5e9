# shellcheck shell=sh disable=SC2154 # bench.sh's own variables
# Timing in rounds: hyperfine, in many short rounds that take all the
# commands in turn.  Each figure is the median over the rounds of a ratio
# within a round, so that a burst of load on a shared machine moves it
# little.

hyperfine=$(command -v hyperfine)

# hyperfine splits each command as a shell would, so every path in one is
# quoted: a checkout's path may hold spaces or quotes.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# measure SET RUNS VARIABLE=VALUE...: time the commands of $work/SET.commands
# (name and command line, a line each, the floor first) in rounds of RUNS
# runs, with those variables alone in the environment; each round's CSV
# goes to $work/SET.roundN.csv.
measure() {
    set_name=$1
    set_runs=$2
    shift 2
    # Each command that stands for the banner must print it, and succeed.
    while read -r name && read -r command; do
        case $name in /bin/true) continue ;; esac
        expected=$golden
        [ "$set_name" = windows ] && expected=$work/windows/banner.txt
        status=0
        eval "env -i $* $command" </dev/null >"$work/printed" || status=$?
        if [ "$status" -ne 0 ] || ! cmp -s "$work/printed" "$expected"; then
            echo "bench: $name does not print the banner (status $status)" >&2
            exit 1
        fi
    done <"$work/$set_name.commands"

    set -- "$@" "$taskset" --cpu-list "$cpu" "$hyperfine" --shell=none \
        --warmup $((set_runs / 5)) --runs "$set_runs" --style none
    while read -r name && read -r command; do
        set -- "$@" --command-name "$name" "$command"
    done <"$work/$set_name.commands"
    # Under Wine, rarely, a run ends with a failing status (seen once, in a
    # CI run on two cores), and hyperfine stops the round: the round is run
    # again, saying so, up to this many attempts in all.  The programs passed
    # the check above, and one that fails every time still fails the
    # benchmark.
    attempts=3
    round=1
    while [ "$round" -le "$rounds" ]; do
        printf 'bench: %s, round %d of %d\n' "$set_name" "$round" "$rounds" >&2
        attempt=1
        until env -i "$@" --export-csv "$work/$set_name.round$round.csv" >/dev/null \
            2>"$work/hyperfine.log"; do
            if [ "$set_name" != windows ] || [ "$attempt" -ge "$attempts" ]; then
                cat "$work/hyperfine.log" >&2
                exit 1
            fi
            attempt=$((attempt + 1))
            printf 'bench: a run under Wine failed (hyperfine: %s); the round again, attempt %d of %d\n' \
                "$(sed -n 's/^Error: \([^.]*\)\..*/\1/p' "$work/hyperfine.log" | head -n 1)" \
                "$attempt" "$attempts" >&2
        done
        round=$((round + 1))
    done
}

# summarise SET FLOOR RUNS: each command's median wall time and ratios over the
# rounds, and the extra column of $work/SET.extra ("name value" lines).
summarise() {
    for file in "$work/$1".round*.csv; do
        sed 1d "$file"
        echo "end of round"
    done | awk -F'[,\t]' -v runs="$3" -v extra="$work/$1.extra" -v floor="$2" \
        -v goals="$work/$1.goals" '
        function median(a, k, n,    i, j, t, v) {
            for (i = 1; i <= n; i++) v[i] = a[k, i]
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        BEGIN {
            while ((getline line < extra) > 0) { split(line, f, "\t"); more[f[1]] = f[2] }
            while ((getline line < goals) > 0) { split(line, f, "\t"); goal[f[1]] = f[2] }
        }
        $0 == "end of round" {
            n++
            for (c = 1; c <= m; c++) {
                wall[name[c], n] = t[name[c]] * 1e6
                vs_floor[name[c], n] = t[name[c]] / t[floor]
                if ("/bin/true" in t) vs_true[name[c], n] = t[name[c]] / t["/bin/true"]
            }
            next
        }
        n == 0 { name[++m] = $1 }
        { t[$1] = $4 }
        END {
            for (c = 1; c <= m; c++) {
                k = name[c]
                line = sprintf("%-12s %10.1f us %8.2fx the floor", k, median(wall, k, n),
                               median(vs_floor, k, n))
                if ((k, 1) in vs_true) line = line sprintf(" %8.2fx /bin/true", median(vs_true, k, n))
                if (k in more) line = line "   " more[k]
                print line
            }
            for (k in goal) {
                if (!((k, 1) in vs_floor)) continue  # not measured in this run
                split(goal[k], g, " ")
                ratio = median(vs_floor, k, n)
                printf "goal for %s: at most %sx the floor: %.2fx, %s\n", k, g[1], ratio,
                    ratio <= g[1] ? "met" : "NOT met"
            }
            printf "(wall: medians of %d rounds of %d runs each)\n", n, runs
        }'
}
