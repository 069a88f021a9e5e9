# shellcheck shell=bash disable=SC2154,SC2034 # what .ci/run and the steps share
# apt repository: the release's repository with apt, served on 127.0.0.1
# Its own step, after the release's, so that its time shows by itself:
# the repository tests run on every .deb that the package presets made
# (packaging/apt-repository with throwaway keys, a client in a scratch
# root), and Published on what the release step's tag-release made.
debs=()
for checksum in build/debian*/idbanner_"$version"_*.deb.sha256; do
    debs+=(--deb "${checksum%.sha256}")
done
python3 tests/apt_repository_test.py --apt-repository packaging/apt-repository "${debs[@]}" \
    --release-dir "$work/release/out" --keyring "$keys/public.gpg" -v
