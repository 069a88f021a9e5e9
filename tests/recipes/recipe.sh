# shellcheck shell=bash disable=SC2154 # recipe_name and recipe_files are the trial's
# What the recipes' trials share: the options, a scratch clone of HEAD in
# a mktemp -d that goes on any exit, the edits, the steps, and the closing
# line, "recipe NAME: passed" or "failed".  --leave-out skips one edit.
#
# A trial sets recipe_name and recipe_files (its list, a path a line),
# then calls recipe_start "$@".

recipe_usage() {
    cat <<EOF
usage: tests/recipes/$recipe_name.sh [--files | --leave-out FILE]
  (none)           make the change in a scratch clone of HEAD and try it
  --files          print the files that the change touches, a path a line
  --leave-out FILE make the same change but for FILE's edit: the trial must fail
EOF
}

# recipe_start "$@": the options, then the scratch clone, made the current
# directory.
recipe_start() {
    recipe_leave_out=
    while [ "$#" -gt 0 ]; do
        case $1 in
            --files) printf '%s\n' "${recipe_files[@]}"; exit 0 ;;
            --leave-out)
                [ "$#" -ge 2 ] || { recipe_usage >&2; exit 2; }
                recipe_leave_out=$2
                shift ;;
            -h | --help) recipe_usage; exit 0 ;;
            *) recipe_usage >&2; exit 2 ;;
        esac
        shift
    done
    if [ -n "$recipe_leave_out" ] && ! printf '%s\n' "${recipe_files[@]}" | grep -qxF -- "$recipe_leave_out"; then
        echo "recipe $recipe_name: $recipe_leave_out is not one of its files (--files lists them)" >&2
        exit 2
    fi

    recipe_top=$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --show-toplevel)
    # What is tried is HEAD: changes not committed would not be.
    if [ -n "$(git -C "$recipe_top" status --porcelain --untracked-files=no)" ]; then
        echo "recipe $recipe_name: $recipe_top has changes not committed; the trial takes HEAD alone, so commit or stash them first:" >&2
        git -C "$recipe_top" status --short --untracked-files=no >&2
        exit 2
    fi
    if [ -n "$(git -C "$recipe_top" status --porcelain)" ]; then
        echo "recipe $recipe_name: files that git does not track are not tried" >&2
    fi

    recipe_started=$SECONDS
    recipe_step=
    recipe_scratch=$(mktemp -d)
    trap recipe_end EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT HUP
    recipe_step "a scratch clone of $(git -C "$recipe_top" rev-parse --short HEAD)"
    git init -q "$recipe_scratch/tree"
    cd "$recipe_scratch/tree" || exit
    git fetch -q "$recipe_top" HEAD
    git -c advice.detachedHead=false checkout -q --detach FETCH_HEAD
    # What the scripts read of a build (configured_version, presets).
    # shellcheck source=packaging/presets.sh
    . packaging/presets.sh
    [ -z "$recipe_leave_out" ] || echo "leaving out the edit of $recipe_leave_out"
}

# recipe_end: the scratch removed, and the closing line (an EXIT trap).
recipe_end() {
    local status=$?
    cd /
    rm -rf "$recipe_scratch"
    echo "recipe $recipe_name: $((SECONDS - recipe_started)) s"
    if [ "$status" -eq 0 ]; then
        echo "recipe $recipe_name: passed"
    else
        echo "recipe $recipe_name: failed at step: $recipe_step"
    fi
    exit "$status"
}

# recipe_step WHAT: the step that starts, which the closing line names if
# the trial fails in it.
recipe_step() {
    recipe_step=$*
    printf '\n=== %s\n' "$recipe_step"
}

# fail WHAT: the trial fails, saying why.
fail() {
    echo "recipe $recipe_name: $*" >&2
    exit 1
}

# recipe_edit FILE COMMAND...: the edit of FILE, by COMMAND run in the
# clone's top, which must change it (or make it); skipped where FILE is the
# one left out.
recipe_edit() {
    local file=$1
    shift
    recipe_step "edit $file"
    if [ "$file" = "$recipe_leave_out" ]; then
        echo "left out"
        return
    fi
    printf '%s\n' "${recipe_files[@]}" | grep -qxF -- "$file" ||
        fail "$file is edited but is not in the list of files"
    "$@"
    [ -n "$(git status --porcelain --untracked-files=all -- "$file")" ] || fail "the edit changed nothing in $file"
}

# recipe_touched: the files that the edits changed are the list's (but
# the one left out), and no others.
recipe_touched() {
    recipe_step "the change touches the recipe's files alone"
    local expected touched
    expected=$(printf '%s\n' "${recipe_files[@]}" | grep -vxF -- "${recipe_leave_out:-/}" | sort)
    touched=$(git status --porcelain --untracked-files=all | cut -c4- | sort)
    git status --short --untracked-files=all
    [ "$touched" = "$expected" ] || fail "touched: $(echo "$touched" | tr '\n' ' '), listed: $(echo "$expected" | tr '\n' ' ')"
}

# recipe_workflow PRESET: its workflow in the clone, into a log that is
# printed whole where it fails.
recipe_workflow() {
    recipe_step "workflow $1"
    local log=$recipe_scratch/$1.log started=$SECONDS
    if cmake --workflow --preset "$1" >"$log" 2>&1; then
        echo "passed in $((SECONDS - started)) s"
    else
        cat "$log"
        fail "workflow $1 failed after $((SECONDS - started)) s"
    fi
}
