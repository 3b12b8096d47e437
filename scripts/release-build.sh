# The one Release build of velmoric, in build-release/: what the demo runs, what `cmake --install` installs
# and the Debian package holds, and what the test command checks as installed (scripts/check-package.sh).
# Sourced by the scripts beside it.

VELMORIC_RELEASE_BUILD=build-release

# configure_release_build: configures build-release/ as the installable Release build (no tests, no
# benchmarks, no Windows builds), once; a later call only updates it. CMAKE_CXX_COMPILER_LAUNCHER and
# CMAKE_C_COMPILER_LAUNCHER in the environment (ccache) are taken as CMake takes them.
configure_release_build() {
  cmake -S . -B "$VELMORIC_RELEASE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORIC_TESTS=OFF \
    -DVELMORIC_BENCH=OFF
}
