# shellcheck shell=bash
# What the scripts that run in a CI root begin with.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
# first_on_the_cpus / as_others: what the script starts from here on goes
# before the host's work on the CPUs, or beside it.  The installs hold up
# everything after them in a root and use little of the CPUs: they go first.
# Where the machine does not let root raise a priority, they go as others.
first_on_the_cpus() { renice -n -10 -p $$ >/dev/null 2>&1 || :; }
as_others() { renice -n 0 -p $$ >/dev/null 2>&1 || :; }
