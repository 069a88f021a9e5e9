# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# HACKING's recipes: their trials' end, each one's last lines, its log whole where it failed
recipes_failed=
for i in "${!recipes[@]}"; do
    log=$work/recipe-${recipes[$i]}.log
    if wait "${recipe_pids[$i]}"; then
        tail -n 2 "$log"
    else
        cat "$log"
        recipes_failed=yes
    fi
done
[ -z "$recipes_failed" ]
