# The build configuration the test command (tools/test.sh) gives each pass,
# and the normal pass's folder and flags, which tools/run.sh shares: the
# README's first command builds what CI proves, and its second reuses that
# build. Sourced, not run.
# shellcheck disable=SC2034
VD_CONFIG_BASE=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVD_UNITY=ON)
VD_NORMAL_DIR=build
VD_NORMAL_FLAGS=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
