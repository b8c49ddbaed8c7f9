# shellcheck shell=bash disable=SC2154 # scratch, top, keys and cross_targets are those of .ci/package and .ci/release_checks.sh
# The RPM checks of .ci/package, sourced by it after the release checks
# (.ci/release_checks.sh), whose keys, helpers and cross targets they use:
#
#   start_rpm_checks     the run's package key, exported as GREETING_RPM_KEY
#                        for cpack to sign the RPMs with, and a stranger's;
#                        and the machine's package state, before anything
#                        of rpm's runs
#   check_rpm_packages   for the native build and each cross target, the
#                        RPM that cpack made beside the .deb (and, through
#                        rebuild_and_compare, in its second build);
#                        rpmlint, rpm -K, a rebuild of the source package,
#                        and a signed dnf repository of the five packages,
#                        which dnf in a scratch root installs, upgrades and
#                        downgrades greeting from and refuses when it is
#                        altered
#
# The machine's own rpm database, dnf's state and the repository files
# are the same after the checks as before.

# The run's package key, of the kind the README recommends, and a
# stranger's, in the release keys' keyring.  Each is dated an hour before
# the release, so that it can sign at SOURCE_DATE_EPOCH, as a release
# engineer's older key does; they never expire, as they die with the run.
rpm_keys() {
  local name algorithm epoch
  epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
  for name in rpm:rsa3072 stranger:ed25519; do
    algorithm=${name#*:}
    name=${name%:*}
    gpg --batch --quiet --passphrase '' --faked-system-time "$((epoch - 3600))!" \
      --quick-gen-key "greeting $name package key of this run" "$algorithm" sign never 2>/dev/null
  done
  GREETING_RPM_KEY=$(fingerprint "greeting rpm package key of this run")
  export GREETING_RPM_KEY
  rpm_stranger=$(fingerprint "greeting stranger package key of this run")
  echo "rpm keys: the package key $GREETING_RPM_KEY, for this run only"
}

# What rpm and dnf keep of the machine's packages: the rpm database
# (Debian's rpm keeps it in the home folder), dnf's state, cache and logs,
# and the repository and key folders.  A line for each file and folder,
# with its sum, or for a path that is not there.
package_state() {
  local path
  for path in "$(rpm --eval '%_dbpath')" /var/lib/rpm /var/lib/dnf /var/cache/dnf /var/log/dnf.log \
    /var/log/dnf.librepo.log /var/log/dnf.rpm.log /var/log/hawkey.log /etc/dnf /etc/yum.repos.d \
    /etc/pki/rpm-gpg; do
    if [ -e "$path" ]; then
      find "$path" -printf '%p %y %m %s %T@\n' -type f -exec sha256sum {} +
    else
      echo "$path: not there"
    fi
  done
}

# rpm with a database of the checks' own, in a home folder of theirs
# (rpmlint reads packages through the database in the home folder).
rpm_home=$scratch/rpm-home
scratch_rpm() { rpm --dbpath "$rpm_home/.rpmdb" "$@"; }

# rpm's view of a package: who owns each file, its mode and its kind
# (d documentation, l licence), and what the package requires.
rpm_files() { rpm -qp --nosignature --queryformat '[%{FILEMODES:perms} %{FILEUSERNAME}:%{FILEGROUPNAME} %{FILEFLAGS:fflags} %{FILENAMES}\n]' "$1"; }
rpm_expected_files='drwxr-xr-x root:root  /usr/share/doc/greeting
drwxr-xr-x root:root  /usr/share/licenses/greeting
-rw-r--r-- root:root d /usr/share/man/man1/greeting.1.gz
-rw-r--r-- root:root d /usr/share/doc/greeting/README.md
-rw-r--r-- root:root l /usr/share/licenses/greeting/LICENSE
-rwxr-xr-x root:root  /usr/bin/greeting'

rpm_state=$scratch/package-state
start_rpm_checks() {
  package_state >"$rpm_state.before"
  rpm_keys
}

# The RPM of BUILD: the files in the family's places with the .deb's
# program and page, nothing required but rpm's own features, and the
# packaged program on the worked example, through RUNNER (qemu-user for a
# foreign one); and its source package, the same as the native build's.
rpm_architecture() {  # build runner...
  local build=$1
  shift
  local package source
  source=$(ls "$build"/greeting-*.src.rpm)
  package=$(find "$build" -maxdepth 1 -name 'greeting-*.rpm' ! -name '*.src.rpm')
  cmp "$source" "build-rel/$(basename "$source")" || fail "$build makes another source package than build-rel"

  local files requirements
  files=$(rpm_files "$package" | LC_ALL=C sort)
  [ "$files" = "$(LC_ALL=C sort <<<"$rpm_expected_files")" ] ||
    { printf '%s\n' "$files" >&2; fail "$package does not hold the files expected, with those modes"; }
  requirements=$(rpm -qp --nosignature --requires "$package")
  ! grep -v '^rpmlib(' <<<"$requirements" || fail "$package requires more than rpm's own features"

  local tree deb_tree
  tree=$scratch/rpm-$(basename "$package" .rpm)
  deb_tree=$tree-deb
  mkdir -p "$tree"
  rpm2cpio "$package" | (cd "$tree" && cpio -idm --quiet)
  dpkg-deb -x "$(ls "$build"/greeting_*.deb)" "$deb_tree"
  cmp "$deb_tree/usr/bin/greeting" "$tree/usr/bin/greeting" || fail "$package carries another program than the .deb"
  cmp "$deb_tree/usr/share/man/man1/greeting.1.gz" "$tree/usr/share/man/man1/greeting.1.gz" ||
    fail "$package carries another manual page than the .deb"
  cmp LICENSE "$tree/usr/share/licenses/greeting/LICENSE" || fail "$package carries another licence"
  worked_example "$(basename "$package")" "$@" "$tree/usr/bin/greeting"
  echo "package $package: the .deb's program and page, requires nothing, passes the worked example"
}

# The source package rebuilt from its own archive and recipe, as a
# distribution would (rpm's dependency check aside: it names the family's
# packages), must give the program of the release build.
rebuild_source_package() {  # source.rpm program
  local topdir=$scratch/rpm-rebuild
  rm -rf "$topdir"
  # The machine's own finishing scripts expect another shell than
  # Debian's; the family's differ anyway.
  rpmbuild --quiet --rebuild --nodeps --define "_topdir $topdir" --define "_dbpath $topdir/rpmdb" \
    --define "__os_install_post %{nil}" "$1" >"$topdir.log" 2>&1 || { cat "$topdir.log" >&2; fail "$1 does not rebuild"; }
  local rebuilt=$scratch/rpm-rebuilt
  mkdir -p "$rebuilt"
  rpm2cpio "$(ls "$topdir"/RPMS/*/greeting-*.rpm)" | (cd "$rebuilt" && cpio -idm --quiet)
  cmp "$2" "$rebuilt/usr/bin/greeting" || fail "$1 rebuilds another program than the release's"
  echo "source package $1: rebuilds the release's program byte for byte"
}

# dnf, in a scratch install root: its configuration, cache, logs,
# persistent state, repository folder and rpm database are under ROOT,
# it reads the configuration and repositories given here instead of the
# machine's, and it trusts only the key its repository names.  The tree's greeting.repo uses no $releasever, which
# dnf needs all the same in a root without a release package.
dnf_root=''
scratch_dnf() {  # dnf arguments...
  dnf -y -q --noplugins --installroot="$dnf_root" --config="$dnf_root/dnf.conf" \
    --setopt=reposdir="$dnf_root/repositories" --releasever=0 "$@"
}

make_dnf_root() {  # root
  dnf_root=$1
  rm -rf "$dnf_root"
  mkdir -p "$dnf_root/repositories"
  # Its paths are within the install root.  A repository that cannot be
  # read is an error, not skipped (Debian's own dnf.conf skips it).
  cat >"$dnf_root/dnf.conf" <<'EOF'
[main]
cachedir=/var/cache/dnf
logdir=/var/log
persistdir=/var/lib/dnf
gpgcheck=1
skip_if_unavailable=0
install_weak_deps=0
plugins=0
EOF
}

# The administrators' greeting.repo of TREE, with the repository and its
# key where this run made them, as the root's only repository.
use_dnf_tree() {  # tree
  local tree
  tree=$(realpath "$1")
  sed -e "s|^baseurl=.*|baseurl=file://$tree|" -e "s|^gpgkey=.*|gpgkey=file://$tree/RPM-GPG-KEY-greeting|" \
    "$tree/greeting.repo" >"$dnf_root/repositories/greeting.repo"
}

dnf_installed() {  # the installed greeting's version, or nothing
  rpm --root "$dnf_root" -q --queryformat '%{VERSION}' greeting 2>/dev/null || true
}

# dnf must refuse what ACTION does with TREE, for the reason given, and
# leave greeting as it was.
dnf_refuses() {  # tree reason what action...
  local tree=$1 reason=$2 what=$3 before status=0 output
  shift 3
  use_dnf_tree "$tree"
  before=$(dnf_installed)
  output=$(scratch_dnf "$@" 2>&1) || status=$?
  [ "$status" -ne 0 ] || fail "dnf took the repository with $what"
  grep -qF "$reason" <<<"$output" || { echo "$output" >&2; fail "dnf refused the repository with $what, but not for $reason"; }
  [ "$(dnf_installed)" = "$before" ] || fail "dnf changed greeting from the repository with $what"
  echo "dnf refuses the repository with $what ($reason)"
}

# The wrapped gpg that librepo starts for repo_gpgcheck leaves an agent in
# each repository's key folder under the root.
stop_dnf_agents() {
  local folder
  for folder in "$dnf_root"/var/cache/dnf/*/pubring; do
    [ -d "$folder" ] && gpgconf --homedir "$folder" --kill all
  done
  return 0
}

# The metadata's dates are the packages'.  In a process of its own, which
# stops the agents it started however it ends.
check_dnf_repository() (  # epoch package.rpm...
  trap stop_dnf_agents EXIT
  local epoch=$1 tree=$top/build-dnf/repository
  shift
  rm -rf "$top/build-dnf"
  SOURCE_DATE_EPOCH=$epoch packaging/dnf-repository "$tree" "$@"
  # The same packages give the same metadata, whose sums repomd.xml holds.
  SOURCE_DATE_EPOCH=$epoch packaging/dnf-repository "$top/build-dnf/again" "$@" >/dev/null
  same "$tree/repodata/repomd.xml" "$top/build-dnf/again/repodata/repomd.xml"
  # The fingerprint an administrator checks before trusting the key.
  local shown
  shown=$(gpg --batch --quiet --no-auto-check-trustdb --show-keys --with-colons "$tree/RPM-GPG-KEY-greeting")
  grep -q "^fpr:*$GREETING_RPM_KEY:" <<<"$shown" || fail "$tree/RPM-GPG-KEY-greeting is not the package key"
  make_dnf_root "$scratch/dnf"

  # repomd.xml with a digit of its revision changed after signing.
  local altered=$top/build-dnf/altered
  cp -r "$tree" "$altered"
  sed -i 's|<revision>\([0-9]*\)\([0-9]\)</revision>|<revision>\1X</revision>|' "$altered/repodata/repomd.xml"
  cmp -s "$tree/repodata/repomd.xml" "$altered/repodata/repomd.xml" && fail "repomd.xml was not altered"
  dnf_refuses "$altered" "Bad GPG signature" "an altered repomd.xml" --refresh makecache

  # The machine's package signed by another key, in a tree whose metadata
  # the repository's key signs; publishing it over the package of that
  # name in the real tree is refused.
  local machines native stranger=$scratch/stranger
  machines=$(rpm --eval '%_arch')
  native=$(printf '%s\n' "$@" | grep "\.$machines\.rpm$")
  mkdir -p "$stranger"
  cp "$native" "$stranger/"
  rpmsign --resign --define "__gpg $(command -v gpg)" --define "_gpg_name $rpm_stranger" \
    "$stranger/$(basename "$native")" >/dev/null 2>&1
  ! packaging/dnf-repository "$tree" "$stranger/$(basename "$native")" 2>/dev/null ||
    fail "the repository took other bytes under a published name"
  local foreign=$top/build-dnf/foreign
  cp -r "$tree" "$foreign"
  cp "$stranger/$(basename "$native")" "$foreign/packages/"
  SOURCE_DATE_EPOCH=$epoch packaging/dnf-repository "$foreign" >/dev/null
  dnf_refuses "$foreign" "GPG check FAILED" "a package signed by another key" install greeting

  # The machine's package installs, from the tree's greeting.repo, with
  # the tree's key as the only one rpm trusts.
  use_dnf_tree "$tree"
  scratch_dnf install greeting >/dev/null
  local version keys
  version=$(dnf_installed)
  [ -n "$version" ] || fail "dnf did not install greeting"
  worked_example dnf "$dnf_root/usr/bin/greeting"
  keys=$(rpm --root "$dnf_root" -q --queryformat '%{VERSION}\n' gpg-pubkey)
  [ "$keys" = "$(tr '[:upper:]' '[:lower:]' <<<"${GREETING_RPM_KEY: -8}")" ] ||
    fail "rpm in the scratch root trusts $keys, not the repository's key alone"
  echo "dnf: installs greeting $version from the signed repository, trusting its key alone; it passes the worked example"

  # The next patch version, the same program packed again, is an upgrade;
  # then dnf goes back to the version before.
  local higher packages=$scratch/rpm-higher
  higher=$(next_patch_version "$version")
  packages_at_version rel "$higher" "$packages"
  SOURCE_DATE_EPOCH=$((epoch + 1)) packaging/dnf-repository "$tree" "$packages/greeting-$higher-1.$machines.rpm" >/dev/null
  local status=0 plan
  plan=$(scratch_dnf --refresh check-update) || status=$?
  if [ "$status" != 100 ] || ! grep -qE "^greeting\.$machines +$higher-1 " <<<"$plan"; then
    echo "$plan" >&2
    fail "dnf sees no upgrade from $version to $higher (status $status)"
  fi
  scratch_dnf upgrade greeting >/dev/null
  [ "$(dnf_installed)" = "$higher" ] || fail "dnf upgraded greeting to $(dnf_installed), not $higher"
  worked_example dnf-upgraded "$dnf_root/usr/bin/greeting"
  scratch_dnf downgrade greeting >/dev/null
  [ "$(dnf_installed)" = "$version" ] || fail "dnf went back to $(dnf_installed), not $version"
  echo "dnf: greeting $higher published into the tree is seen as an upgrade and installed; downgrade goes back to $version"
)

check_rpm_packages() {
  local epoch
  epoch=$(sed -n 's/^set(CPACK_GREETING_SOURCE_DATE_EPOCH "\([0-9]*\)")$/\1/p' build-rel/CPackConfig.cmake)
  [ -n "$epoch" ] || fail "build-rel/CPackConfig.cmake names no SOURCE_DATE_EPOCH"

  # The architectures side by side: each mostly waits on qemu.  This
  # step's own jobs, apart from its caller's.
  # shellcheck disable=SC2034 # the lists beside and settle keep
  local beside_names=() beside_pids=()
  local builds=(build-rel) target name triple qemu
  beside rpm-native rpm_architecture build-rel
  for target in "${cross_targets[@]}"; do
    read -r name triple qemu <<<"$target"
    beside "rpm-$name" rpm_architecture "build-$name" "$qemu" -L "/usr/$triple"
    builds+=("build-$name")
  done
  settle
  local packages=() source native
  source=$(ls build-rel/greeting-*.src.rpm)
  native=$(find build-rel -maxdepth 1 -name 'greeting-*.rpm' ! -name '*.src.rpm')
  # The source package's rebuild, a whole release build, beside the other
  # checks.
  beside rpm-rebuild rebuild_source_package "$source" "$scratch/rpm-$(basename "$native" .rpm)/usr/bin/greeting"

  mapfile -t packages < <(find "${builds[@]}" -maxdepth 1 -name 'greeting-*.rpm' ! -name '*.src.rpm')
  # The family's names of the five architectures.
  local architectures
  architectures=$(rpm -qp --nosignature --queryformat '%{ARCH}\n' "${packages[@]}" | LC_ALL=C sort | tr '\n' ' ')
  [ "$architectures" = "aarch64 armv7hl i686 s390x x86_64 " ] || fail "the packages are for $architectures"

  # rpmlint, which checks the signatures too, and rpm -K with the run's
  # key imported: each signature checks out, and a package is refused with
  # a byte of it changed or signed by another key.
  gpg --batch --quiet --armor --export "$GREETING_RPM_KEY" >"$scratch/rpm-key.asc"
  scratch_rpm --import "$scratch/rpm-key.asc"
  HOME=$rpm_home rpmlint --strict -c packaging/rpmlint.toml "${packages[@]}" "$source"
  local package output
  for package in "${packages[@]}" "$source"; do
    output=$(scratch_rpm -K "$package") || fail "rpm -K refuses $package: $output"
    grep -q ': digests signatures OK$' <<<"$output" || fail "$package is not signed: $output"
  done
  altered_copy "$source" $(($(stat -c %s "$source") / 2)) "$scratch/altered.src.rpm"
  ! scratch_rpm -K "$scratch/altered.src.rpm" >/dev/null || fail "rpm -K accepts $source with a byte changed"
  cp "$source" "$scratch/stranger.src.rpm"
  rpmsign --resign --define "__gpg $(command -v gpg)" --define "_gpg_name $rpm_stranger" \
    "$scratch/stranger.src.rpm" >/dev/null 2>&1
  ! scratch_rpm -K "$scratch/stranger.src.rpm" >/dev/null || fail "rpm -K accepts $source signed by another key"
  echo "rpm -K: every package signed by the run's key; refused with a byte changed or signed by another key"

  check_dnf_repository "$epoch" "${packages[@]}" "$source"
  settle

  package_state >"$rpm_state.after"
  diff "$rpm_state.before" "$rpm_state.after" || fail "the RPM checks changed the machine's own package state"
  echo "the machine's rpm database, dnf state and repository files are as they were"
}
