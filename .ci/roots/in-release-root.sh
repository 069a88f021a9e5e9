# shellcheck shell=bash disable=SC2154 # suite and cpu: root_run's
# The project on another Debian release, as a new user meets it: README's
# prerequisites and commands, from a path with a blank, with no test
# skipped.  Then the other workflows and the repository tests.  On another
# CPU, under its emulator, README's commands alone.
# shellcheck source=.ci/roots/common.sh
. /src/common.sh
step() { printf '\n=== %s: %s (at %d s)\n' "$suite" "$*" "$SECONDS"; }
cd "/new user/idbanner"
prerequisites=$(cat /src/readme/prerequisites)
run_it=$(cat /src/readme/run-it)
test_it=$(cat /src/readme/test-it)
[ -n "$prerequisites" ] && [ -n "$run_it" ] && [ -n "$test_it" ]

step "the README's prerequisites: $prerequisites"
first_on_the_cpus
apt-get update
eval "${prerequisites#sudo } -y"
as_others
step "the README's first command: $run_it"
# What it prints ends with the banner, after the build's own output.
eval "$run_it" >"$HOME/run-it.out"
tail -c "$(wc -c <tests/banner.txt)" "$HOME/run-it.out" | cmp - tests/banner.txt
step "the README's second command: $test_it"
# The prerequisites are the default build's packages: nothing may be
# skipped (CTest lists a skipped test under "The following tests did not run").
eval "$test_it" 2>&1 | tee "$HOME/test-it.out"
# Under emulation, the cases that qemu-user cannot serve skip, each saying
# why; the rest of this root is the host's own.
if [ -n "$cpu" ]; then
    bash .ci/skips-explained "$HOME/test-it.out"
    exit
fi
if grep -q 'The following tests did not run' "$HOME/test-it.out"; then
    echo "the README's test command skipped a test after the README's prerequisites"
    exit 1
fi

step "every build's packages"
# shellcheck source=.ci/packages
. .ci/packages
first_on_the_cpus
install_packages
as_others
step "every build's other workflows (.ci/workflows --others: the README's test command has run)"
bash .ci/workflows --others
step "the APT and RPM repositories through apt and dnf (.ci/repository-tests)"
bash .ci/repository-tests
