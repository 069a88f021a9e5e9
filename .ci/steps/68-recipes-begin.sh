# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# HACKING's recipes for a new version and a banner line, each tried in a scratch clone, begun
# The trials of a CPU and a package format are run by hand.
recipes=(version-bump banner-line) recipe_pids=()
for recipe in "${recipes[@]}"; do
    "tests/recipes/$recipe.sh" >"$work/recipe-$recipe.log" 2>&1 &
    recipe_pids+=($!)
done
echo "begun; their logs at their end"
