# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# install the CI's own tools (.ci/packages)
install_ci_tools
# HEAD, bare, which the release clones.
git clone --quiet --bare . "$work/source.git"
