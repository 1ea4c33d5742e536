# The Debian 12 packages the build and the tests need; sourced by the scripts beside it.
vela_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  librtmidi-dev
  # the focus and activation tests: a private X server (Qt's xcb plugin is in libqt6gui6)
  xvfb xauth
  # the fuzz targets: clang++ with libFuzzer and its sanitizer runtimes
  clang libclang-rt-14-dev
)

# Installs what is missing when run as root; otherwise prints the one command to run and fails.
vela_install_packages() {
  local missing=()
  for p in "${vela_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages. Run this, then start again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    return 1
  fi
}
