#!/usr/bin/env bash
# Gets everything the browser build needs: Debian's emscripten (and Chromium,
# for the browser test), and SDL2,
# Bullet and Box2D built from Debian's own source packages as static
# WebAssembly libraries under build/web-deps/prefix.
#
# The sources come through a private apt configuration kept in
# build/web-deps/apt (its own deb-src list, package lists and cache), so the
# machine's apt sources are never touched. Each library is built once; a stamp
# file per library makes the next run a no-op. Emscripten's own port
# downloader is not used (its host is out of reach here, and the Debian
# sources are the ones we trust).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build/web-deps
prefix=$deps/prefix
jobs=${JOBS:-3}
mkdir -p "$deps" "$prefix"

say() { echo "web-setup: $*"; }
elapsed() { echo "$(( $(date +%s) - $1 ))s"; }
started=$(date +%s)

# ---------------------------------------------------------------- toolchain
need=()
# The toolchain, the build tools the web preset uses, the header-only
# libraries and the font the page preloads, python3 for --serve, and Chromium
# for the browser test.
for p in emscripten cmake make ninja-build nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core \
         python3 chromium; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${need[@]}"
fi
# Debian's emscripten ships a prebuilt, frozen system-library cache: a cache
# directory of our own would only fail with "FROZEN_CACHE is set".
unset EM_CACHE
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# ---------------------------------------------------------------- sources
apt_dir=$deps/apt
src_dir=$deps/src
libs=(libsdl2 bullet box2d)
all_built=yes
for lib in "${libs[@]}"; do [ -f "$prefix/.$lib.built" ] || all_built=no; done

if [ "$all_built" = no ]; then
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src_dir"
  # The deb-src entry names the same archive and keyring as the machine's own
  # list, so apt checks the signatures exactly as it does for binary packages.
  uri=http://deb.debian.org/debian
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    found=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    [ -n "$found" ] && uri=$found
  fi
  cat >"$apt_dir/sources.list.d/debian-src.sources" <<EOF
Types: deb-src
URIs: $uri
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt_opts=(
    -o "Dir::Etc::SourceList=/dev/null"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Debug::NoLocking=1"
  )
  # apt hands downloads to its _apt user, who cannot write under a root-owned
  # build tree; as root the download simply stays with root.
  if [ "$(id -u)" -eq 0 ]; then apt_opts+=(-o "APT::Sandbox::User=root"); fi
  if [ ! -f "$apt_dir/.updated" ]; then
    say "reading Debian's source index (private apt state in $apt_dir)"
    apt-get -q "${apt_opts[@]}" update
    touch "$apt_dir/.updated"
  fi
  for lib in "${libs[@]}"; do
    if ! ls -d "$src_dir/$lib"-*/ >/dev/null 2>&1 && ! compgen -G "$src_dir/${lib}_*.dsc" >/dev/null; then
      say "fetching the $lib source package"
      (cd "$src_dir" && apt-get -q "${apt_opts[@]}" source --download-only "$lib")
    fi
  done
fi

# Unpacks the upstream tarball of a source package (the Debian patches are
# packaging fixes the browser build does not need) and prints its directory.
unpack() {
  local lib=$1 dir=$src_dir/$1
  if [ ! -d "$dir" ]; then
    local tarball
    tarball=$(ls "$src_dir/${lib}"_*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -1)
    [ -n "$tarball" ] || { echo "web-setup: no source tarball for $lib in $src_dir" >&2; exit 1; }
    mkdir -p "$dir.tmp"
    tar -xf "$tarball" -C "$dir.tmp" --strip-components=1
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

# ---------------------------------------------------------------- libraries
build_box2d() {
  local src; src=$(unpack box2d)
  emcmake cmake -S "$src" -B "$deps/build/box2d" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF >/dev/null
  emmake make -C "$deps/build/box2d" -j"$jobs" install >/dev/null
}

build_bullet() {
  local src; src=$(unpack bullet)
  emcmake cmake -S "$src" -B "$deps/build/bullet" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_SHARED_LIBS=OFF \
    -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >/dev/null
  # Only the three libraries the game links; the rest of Bullet is left alone.
  emmake make -C "$deps/build/bullet" -j"$jobs" LinearMath BulletCollision BulletDynamics >/dev/null
  mkdir -p "$prefix/include/bullet" "$prefix/lib"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$deps/build/bullet" -name 'lib*.a' \( -name 'libLinearMath.a' -o -name 'libBulletCollision.a' \
    -o -name 'libBulletDynamics.a' \) -exec cp {} "$prefix/lib/" \;
}

build_libsdl2() {
  local src; src=$(unpack libsdl2)
  # Every check of SDL's configure runs emcc, so this step takes minutes: it
  # is the reason for the stamp files.
  emcmake cmake -S "$src" -B "$deps/build/sdl2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  emmake make -C "$deps/build/sdl2" -j"$jobs" install >/dev/null
}

for lib in box2d bullet libsdl2; do
  if [ -f "$prefix/.$lib.built" ]; then
    say "$lib: cached"
    continue
  fi
  t=$(date +%s)
  say "$lib: building for WebAssembly"
  "build_$lib"
  touch "$prefix/.$lib.built"
  say "$lib: built in $(elapsed "$t")"
done

# Header-only libraries come from the host's packages through a folder of
# links: -I/usr/include itself would pull the host's libc headers in.
hdr=$deps/host-headers
mkdir -p "$hdr"
for d in nlohmann glm stb; do
  [ -e "/usr/include/$d" ] || { echo "web-setup: /usr/include/$d is missing" >&2; exit 1; }
  ln -sfn "/usr/include/$d" "$hdr/$d"
done
say "ready in $(elapsed "$started")"
