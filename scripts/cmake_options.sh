# Sourced by the scripts that configure a build (bash): cmake_options holds the options every
# build shares. ccache (installed by scripts/setup.sh) keeps compiled objects between builds and
# build folders; without it the compiler runs as it is.
cmake_options=()
if command -v ccache >/dev/null 2>&1; then
  cmake_options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
