# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# HACKING's recipes for a new version and a banner line, each tried in a scratch clone (tests/recipes)
# The two at once, each into its log, shown whole where it fails; the
# trials of a CPU and a package format are run by hand.
recipes=(version-bump banner-line) recipe_pids=() recipes_failed=
for recipe in "${recipes[@]}"; do
    "tests/recipes/$recipe.sh" >"$work/recipe-$recipe.log" 2>&1 &
    recipe_pids+=($!)
done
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
