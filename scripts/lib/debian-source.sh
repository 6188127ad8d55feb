# shellcheck shell=bash
# Builds a library from Debian's own source package for a target other than
# the machine's (WebAssembly, Windows), once, into a cache folder. Sourced by
# the per-target scripts (scripts/web/deps, scripts/windows/deps), which say
# which toolchain to install and how to configure; this file does the rest.
#
# The source is the version of the package the machine's apt would install
# (its candidate), fetched with `apt-get source` through an apt
# configuration of its own kept in the cache (its own sources.list with a
# deb-src line for the mirror and suite that version comes from, its own
# lists and archives), so the machine's apt sources are never touched.
#
# Each build goes to
#   <cache root>/<source package>-<debian version>-<tag>/
# where <tag> names the toolchain and its version, so a new library or
# toolchain is built afresh next to the old, and an existing folder is used
# as it is. Builds under one cache root take turns (a lock file in it). A
# build installs into a staging folder and is renamed into place only when
# it is complete, so a failed or interrupted build leaves no folder behind
# that could pass for a built one; its work folder
# (<cache root>/build-<source package>-<debian version>-<tag>/, with the
# unpacked source and config.log) is kept for a look and removed at the
# next try.
#
# Functions (messages start with LABEL, e.g. "windows deps"):
#
#   debian_source_need LABEL PACKAGE...
#     Installs with apt-get those of the packages that are missing (through
#     sudo when not root), along with dpkg-dev, which unpacks sources.
#
#   debian_source_build LABEL SOURCE_PACKAGE BINARY_PACKAGE CACHE_ROOT TAG BUILD_FUNCTION
#     Makes sure SOURCE_PACKAGE (e.g. libopenmpt), at the version apt would
#     install of BINARY_PACKAGE, one of the packages built from it (e.g.
#     libopenmpt-dev), is built in the cache, and prints its folder (the
#     install prefix) as the one line on stdout; everything else goes to
#     stderr. When it is not built yet, runs, in a subshell in the unpacked
#     source folder,
#       BUILD_FUNCTION PREFIX DESTDIR
#     which configures for PREFIX and installs with
#     `make install DESTDIR=DESTDIR`, writing its output to stderr.

debian_source_need() {
  local label=$1
  shift
  "$(dirname "${BASH_SOURCE[0]}")/../install-deps" --packages dpkg-dev "$@" ||
    { echo "$label: cannot install ${*}" >&2; return 1; }
}

debian_source_build() {
  local label=$1 source=$2 binary=$3 cache_root=$4 tag=$5 build_fn=$6

  # The version the machine's apt would install, and where from.
  local policy version
  policy=$(apt-cache policy "$binary")
  version=$(printf '%s\n' "$policy" | awk '/Candidate:/ {print $2; exit}')
  if [ -z "$version" ] || [ "$version" = "(none)" ]; then
    version=$(dpkg-query -W -f='${Version}' "$binary" 2>/dev/null || true)
  fi
  if [ -z "$version" ]; then
    echo "$label: apt knows no $binary; run apt-get update" >&2
    return 1
  fi
  # The origin line under that version: "500 http://mirror/debian bookworm/main amd64 Packages"
  local origin
  origin=$(printf '%s\n' "$policy" | awk -v v="$version" '
    found && $1 ~ /^[0-9]+$/ && $2 ~ /^[a-z]+:\/\// {print $2, $3; exit}
    $0 ~ ("[ *]" v " ") {found=1}')
  if [ -z "$origin" ]; then
    echo "$label: cannot tell which mirror $binary $version comes from" >&2
    return 1
  fi
  local mirror=${origin%% *} suite_component=${origin#* }
  local suite=${suite_component%%/*} component=${suite_component#*/}

  local name=$source-$version-$tag
  local prefix=$cache_root/$name
  if [ -d "$prefix" ]; then
    echo "$prefix"
    return 0
  fi

  mkdir -p "$cache_root"
  exec 9>"$cache_root/lock"
  if ! flock -n 9; then
    echo "$label: another build in $cache_root is running; waiting" >&2
    flock 9
  fi
  if [ -d "$prefix" ]; then
    exec 9>&-
    echo "$prefix"
    return 0
  fi

  local start=$SECONDS
  # The source's own version: a binary-only rebuild (+b1) has a version of
  # its own and says "Source: name (version)".
  local source_version=$version source_field
  source_field=$(apt-cache show --no-all-versions "$binary=$version" 2>/dev/null |
                 awk '/^Source:/ {sub(/^Source: */, ""); print; exit}')
  case "$source_field" in
    *"("*")") source_version=${source_field#*(}; source_version=${source_version%)} ;;
  esac

  local apt_dir=$cache_root/apt
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg signed=""
  [ -f "$keyring" ] && signed="[signed-by=$keyring] "
  echo "deb-src $signed$mirror $suite $component" > "$apt_dir/sources.list"
  local apt_opts=(
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
    -o "Dir::State=$apt_dir/state"
    -o "Dir::State::Lists=$apt_dir/state/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Dir::Cache::archives=$apt_dir/cache/archives"
    -o "APT::Sandbox::User=$(id -un)"
    -o "Debug::NoLocking=1"
  )
  echo "$label: fetching Debian's $source $source_version source ($mirror $suite $component)" >&2
  apt-get "${apt_opts[@]}" update -qq >&2

  local work=$cache_root/build-$name
  rm -rf "$work"
  mkdir -p "$work"
  (cd "$work" && apt-get "${apt_opts[@]}" source -qq "$source=$source_version" >&2)
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$source-*" | head -n1)
  if [ -z "$src" ]; then
    echo "$label: apt-get source left no $source folder in $work" >&2
    return 1
  fi

  # The build function runs with errexit on, and its status is kept
  # without a condition around it (which would turn errexit off inside).
  local stage=$work/stage status errexit=""
  [[ $- == *e* ]] && errexit=1
  set +e
  (set -e; cd "$src"; "$build_fn" "$prefix" "$stage")
  status=$?
  [ -z "$errexit" ] || set -e
  if [ $status -ne 0 ]; then
    echo "$label: building $source failed; its source and logs are in $work (removed at the next try)" >&2
    return $status
  fi
  if [ ! -d "$stage$prefix" ]; then
    echo "$label: building $source installed nothing under $stage$prefix" >&2
    return 1
  fi
  mv "$stage$prefix" "$prefix"
  rm -rf "$work"
  exec 9>&-
  echo "$label: $source built in $((SECONDS - start)) s into $prefix" >&2
  echo "$prefix"
}
