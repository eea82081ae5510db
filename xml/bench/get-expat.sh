#!/usr/bin/env bash
# Fetches the expat source package through apt (deb-src index kept in a private
# directory) and builds a static library with the mingw cross compiler.
# Used only by the XML benchmark as its baseline; never linked into the product.
# Usage: get-expat.sh <work dir>   -> <work dir>/expat-install/{include,lib}
set -euo pipefail
work="$(mkdir -p "$1" && cd "$1" && pwd)"
inst="$work/expat-install"
if [ -f "$inst/lib/libexpat.a" ]; then echo "$inst"; exit 0; fi
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
cat > "$apt_dir/sources.list" <<SRC
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
SRC
opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
      -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
src="$work/src"
if [ ! -d "$src/expat-src" ]; then
  apt-get "${opts[@]}" update >&2
  mkdir -p "$src"
  (cd "$src" && apt-get "${opts[@]}" source --download-only expat >&2 && dpkg-source -x --no-check ./expat_*.dsc expat-src >&2)
fi
b="$work/expat-build"
cmake -S "$src/expat-src/expat" -B "$b" -G Ninja \
  -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix \
  -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix -DCMAKE_RC_COMPILER=x86_64-w64-mingw32-windres \
  -DCMAKE_BUILD_TYPE=Release -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_DTD=OFF -DEXPAT_MSVC_STATIC_CRT=OFF \
  -DCMAKE_INSTALL_PREFIX="$inst" >&2
cmake --build "$b" >&2
cmake --install "$b" >&2
# the installed name may carry a suffix (libexpatMD.a, ...): give it a plain one
lib="$(ls "$inst"/lib/libexpat*.a | head -1)"
[ "$lib" = "$inst/lib/libexpat.a" ] || cp "$lib" "$inst/lib/libexpat.a"
echo "$inst"
