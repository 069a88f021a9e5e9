# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# format and lint: clang-format, shellcheck (.ci/lint)
bash .ci/lint
