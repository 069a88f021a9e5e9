# shellcheck shell=bash
# The start that every script in a CI root shares.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
# first_on_the_cpus / as_others: what the script starts from here on goes
# before the host's work on the CPUs, or beside it.  Installs hold up the
# rest of a root and use little CPU, so they go first where root may
# raise a priority.
first_on_the_cpus() { renice -n -10 -p $$ >/dev/null 2>&1 || :; }
as_others() { renice -n 0 -p $$ >/dev/null 2>&1 || :; }
