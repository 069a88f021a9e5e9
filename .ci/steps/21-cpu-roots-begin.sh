# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# README's prerequisites and commands on the other CPUs, each in a root of this release under qemu-user (.ci/cpu-root), begun
# One root for each Debian architecture of the table of CPUs but the
# host's.  IDBANNER_CI_CPUS, where it is set, names the architectures
# instead (empty: none).
host_architecture=$(dpkg --print-architecture)
# shellcheck disable=SC1091 # the host's file
host_release=$(. /etc/os-release && echo "$VERSION_CODENAME")
for cpu in ${IDBANNER_CI_CPUS-$(cpu_rows | awk -v host="$host_architecture" '$2 != host { print $2 }')}; do
    label=$host_release-$cpu
    echo "Debian $label: begun, its log at its end"
    setsid bash .ci/cpu-root "$cpu" >"$work/root-$label.log" 2>&1 &
    root_suites+=("$label")
    root_pids+=($!)
done
