#!/bin/sh
# Gradescope runs this once, when the autograder is built: the Debian (or
# Ubuntu) packages grade and check need, from the suite's own list
# (.ci/packages), then grade and check built from the suite's sources in
# /autograder/source. CMake must be 3.25 or newer: Debian 12, Ubuntu 24.04.
set -eu
cd "$(dirname "$0")"
packages=$(sed 's/#.*//' .ci/packages |
    grep -xE ' *(cmake|make|g\+\+|libcli11-dev|nlohmann-json3-dev|bubblewrap|libseccomp-dev) *')
apt-get update
# shellcheck disable=SC2086  # one word a package
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $packages
cmake --preset release -DBUILD_TESTING=OFF
cmake --build --preset release --target grade check
