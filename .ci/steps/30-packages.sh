# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# install every build's packages (.ci/packages)
# apt's lists as the roots read their mirror from them, not updated under them.
install_packages --updated
