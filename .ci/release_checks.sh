# shellcheck shell=bash disable=SC2154 # scratch and top are those of .ci/package, which sources it
# The release checks of .ci/package, sourced by it after its helpers (fail,
# worked_example, packed, rebuild_and_compare, $scratch, $top) and
# tools/release_versions.sh:
#
#   release_keys                 a signing certificate and a repository key
#                                made for this run alone, exported in the
#                                settings the builds sign with
#   check_authenticode BUILD     the signatures of BUILD's Windows packages
#   linux_architecture_packages  a .deb for each cross target, from its
#                                release build, checked and built twice
#   check_apt_repository DEB...  a signed apt repository of the packages,
#                                used by apt in a scratch root, and by
#                                unattended-upgrades' dry run there
#
# No key is ever stored in the tree: the ones here live in $scratch and
# die with the run.

# The Linux cross targets, as tools/run-cross-tests builds them.
source tools/cross_targets.sh

keys=$scratch/keys

fingerprint() {  # user id: the fingerprint of its key in GNUPGHOME
  local listing
  listing=$(gpg --batch --quiet --no-auto-check-trustdb --with-colons --list-keys "$1")
  awk -F: '$1 == "fpr" { print $10; exit }' <<<"$listing"
}

# A certificate authority of the run, a code-signing certificate it issued
# with an encrypted key, and an authority that issued nothing, to verify
# against wrongly; a gpg key that signs the repository and a stranger's.
release_keys() {
  mkdir -m 700 "$keys"
  cat >"$keys/openssl.cnf" <<'EOF'
[req]
distinguished_name = name
prompt = no
[name]
CN = greeting
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign
subjectKeyIdentifier = hash
[signer]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
EOF
  local authority
  for authority in authority stranger; do
    openssl req -x509 -newkey rsa:2048 -noenc -keyout "$keys/$authority.key" -out "$keys/$authority.pem" \
      -days 2 -subj "/CN=greeting $authority of this run" -config "$keys/openssl.cnf" \
      -extensions authority 2>/dev/null
  done
  openssl rand -hex 16 >"$keys/passphrase"
  openssl req -newkey rsa:2048 -passout "file:$keys/passphrase" -keyout "$keys/signer.key" \
    -out "$keys/signer.csr" -subj "/CN=greeting signer of this run" -config "$keys/openssl.cnf" 2>/dev/null
  openssl x509 -req -in "$keys/signer.csr" -CA "$keys/authority.pem" -CAkey "$keys/authority.key" \
    -set_serial 1 -days 2 -extfile "$keys/openssl.cnf" -extensions signer -out "$keys/signer.pem" 2>/dev/null
  export GREETING_SIGN_KEY=$keys/signer.key GREETING_SIGN_CERT=$keys/signer.pem
  export GREETING_SIGN_PASS_FILE=$keys/passphrase

  export GNUPGHOME=$keys/gnupg
  mkdir -m 700 "$GNUPGHOME"
  local name
  for name in repository stranger; do
    gpg --batch --quiet --passphrase '' --quick-gen-key "greeting $name key of this run" ed25519 sign 2d 2>/dev/null
  done
  GREETING_APT_KEY=$(fingerprint "greeting repository key of this run")
  export GREETING_APT_KEY
  echo "release keys: a code-signing certificate and the repository key $GREETING_APT_KEY, for this run only"
}

release_keys_cleanup() {
  [ -d "$keys/gnupg" ] && GNUPGHOME=$keys/gnupg gpgconf --kill all 2>/dev/null
  return 0
}

# osslsigncode verify against the run's authority, or the one given.
authenticode_verify() {  # file [authority]
  osslsigncode verify -CAfile "${2:-$keys/authority.pem}" -in "$1" >"$scratch/verify.out" 2>&1
}

# A copy of FILE with the byte at OFFSET changed.
altered_copy() {  # file offset copy
  cp "$1" "$3"
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 "$1")
  printf '%b' "\\$(printf '%03o' $(((byte + 1) % 256)))" | dd of="$3" bs=1 seek="$2" conv=notrunc status=none
}

# Whether REMOVED, a program whose signature was taken off, is UNSIGNED.
# The signature starts at a multiple of 8 bytes, so signing pads a program
# of another length with zeros (the 32-bit one, which its table of long
# section names ends, is such a program), and the padding stays when the
# signature goes, with the header checksum that covers it; so a padded
# program must differ from the unsigned one in those bytes alone.
unsigned_again() {  # removed unsigned
  local removed=$1 unsigned=$2 size
  size=$(stat -c %s "$unsigned")
  if [ $((size % 8)) = 0 ]; then
    cmp "$removed" "$unsigned"
    return
  fi
  [ "$(stat -c %s "$removed")" = $(((size + 7) / 8 * 8)) ] || return 1
  [ -z "$(tail -c +$((size + 1)) "$removed" | tr -d '\0')" ] || return 1
  # The checksum: 64 bytes into the optional header, which follows the
  # 4-byte signature and 20-byte file header at the offset in 0x3c.
  local header checksum differences
  header=$(od -An -tu4 --endian=little -j 60 -N 4 "$unsigned")
  checksum=$((header + 24 + 64))
  differences=$(cmp -l -n "$size" "$removed" "$unsigned" || true)
  awk -v first=$((checksum + 1)) -v last=$((checksum + 4)) \
    '$1 < first || $1 > last { outside = 1 } END { exit outside }' <<<"$differences"
}

# Each signed file must verify against the run's authority, carry
# SOURCE_DATE_EPOCH as its signing time, and be refused against another
# authority and once one byte of what the signature covers has changed:
# in a program, a byte in its middle; in the .msi, one of a text in its
# string pool (bytes between its streams are not covered).
check_authenticode() {  # build
  local build=$1 epoch signing_time
  # A scratch folder of the build's own, as the two bitnesses are checked
  # at the same time; the helpers below write into it too.
  local signing
  signing=$scratch/$(basename "$build")-signing
  local scratch=$signing
  mkdir -p "$scratch"
  epoch=$(sed -n 's/^set(CPACK_GREETING_SOURCE_DATE_EPOCH "\([0-9]*\)")$/\1/p' "$build/CPackConfig.cmake")
  [ -n "$epoch" ] || fail "$build/CPackConfig.cmake names no SOURCE_DATE_EPOCH"
  signing_time=$(LC_ALL=C date -u -d "@$epoch" '+%b %e %H:%M:%S %Y GMT')
  local zip program=$scratch/signed-program
  zip=$(ls "$build"/greeting-*.zip)
  rm -rf "$program"
  unzip -q "$zip" -d "$program"
  local file offset text
  for file in "$program"/greeting-*/greeting.exe "${zip%.zip}.exe" "${zip%.zip}.msi"; do
    authenticode_verify "$file" || { cat "$scratch/verify.out" >&2; fail "$file does not verify"; }
    grep -qF "Signing time: $signing_time" "$scratch/verify.out" ||
      fail "$file is not signed at SOURCE_DATE_EPOCH ($signing_time)"
    ! authenticode_verify "$file" "$keys/stranger.pem" || fail "$file verifies against another authority"
    case $file in
      *.msi)
        text='A newer version of greeting is already installed'
        offset=$(grep -obaF "$text" "$file" | sed -n '1s/:.*//p')
        [ -n "$offset" ] || fail "$file does not hold \"$text\""
        ;;
      *) offset=$(($(stat -c %s "$file") / 2)) ;;
    esac
    altered_copy "$file" "$offset" "$scratch/altered"
    ! authenticode_verify "$scratch/altered" || fail "$file verifies with byte $offset changed"
  done

  # Taking the signature off the packed program gives back the unsigned
  # one, as the install strips it (strip stamps the release's time into
  # the header, as it does when cpack runs it).
  rm -rf "$scratch/unsigned" "$scratch/removed.exe"
  SOURCE_DATE_EPOCH=$epoch cmake --install "$build" --strip --prefix "$scratch/unsigned" >/dev/null
  osslsigncode remove-signature -in "$program"/greeting-*/greeting.exe -out "$scratch/removed.exe" >/dev/null
  unsigned_again "$scratch/removed.exe" "$scratch/unsigned/greeting.exe" ||
    fail "greeting.exe without its signature differs from the unsigned program"
  echo "$build: greeting.exe, the installer and the .msi signed at $signing_time, verified, refused when altered or against another authority"
}

# The .deb of a cross target from its release build, which
# tools/run-cross-tests built and tested (its preset, configured here when
# it is missing): the packaged program on the worked example under
# qemu-user, and its second build giving the same bytes.  The package is
# left in build-<name> and added to cross_debs.
cross_debs=()
cross_package() {  # name triple qemu
  local name=$1 triple=$2 qemu=$3 build=build-$1
  [ -f "$build/CMakeCache.txt" ] || cmake --preset "$name" >/dev/null
  packed "$name" >/dev/null
  local package
  package=$(ls "$build"/greeting_*.deb)
  local tree=$scratch/$name-deb
  rm -rf "$tree"
  dpkg-deb -x "$package" "$tree"
  worked_example "deb-$name" "$qemu" -L "/usr/$triple" "$tree/usr/bin/greeting"

  rebuild_and_compare "$name" "$build/greeting" "$package" "$build"/greeting-*.rpm
  cross_debs+=("$package")
  echo "package $package: the worked example under $qemu"
}

linux_architecture_packages() {
  local target
  for target in "${cross_targets[@]}"; do
    # shellcheck disable=SC2086 # the entry's three words
    cross_package $target
  done
  # One lintian for all of them: most of its time is its start.
  lintian --pedantic -I --fail-on error,warning,info,pedantic "${cross_debs[@]}"
  echo "packages ${cross_debs[*]}: lintian-clean"
}

# apt, in a scratch root of its own: its configuration, lists, cache and
# dpkg database are under ROOT, nothing of the machine's own is read, and
# the repository's key of this run is the only one it trusts.  Its
# configuration is the root's etc/apt/apt.conf, where unattended-upgrades
# looks for it too.
apt_root=''
scratch_apt() {  # apt-get arguments...
  APT_CONFIG=$apt_root/etc/apt/apt.conf apt-get -q "$@"
}

make_apt_root() {  # root tree architectures...
  apt_root=$1
  local tree=$2
  shift 2
  rm -rf "$apt_root"
  mkdir -p "$apt_root"/etc/apt/{apt.conf.d,preferences.d,sources.list.d,trusted.gpg.d} \
    "$apt_root"/var/lib/apt/lists/partial "$apt_root"/var/cache/apt/archives/partial \
    "$apt_root"/var/lib/dpkg/{info,updates} "$apt_root"/var/log/apt
  touch "$apt_root/var/lib/dpkg/status"
  local architecture list=''
  for architecture in "$@"; do list+="\"$architecture\"; "; done
  # The download methods run as root: the scratch folder is not readable
  # by apt's own unprivileged user.
  cat >"$apt_root/etc/apt/apt.conf" <<EOF
Dir "$apt_root/";
APT::Architecture "$(dpkg --print-architecture)";
APT::Architectures { $list};
APT::Sandbox::User "root";
DPkg::Options { "--root=$apt_root"; "--log=/dev/null"; };
EOF
  cp "$tree/greeting-archive-keyring.gpg" "$apt_root/repository-key.gpg"
  # The administrators' entry, with the repository where this run made it
  # and the key where this root keeps it.
  sed -e "s|^URIs: .*|URIs: file:$(realpath "$tree")|" \
    -e "s|^Signed-By: .*|Signed-By: $apt_root/repository-key.gpg|" \
    "$tree/greeting.sources" >"$apt_root/etc/apt/sources.list.d/greeting.sources"
}

# unattended-upgrades as a laboratory machine has it, unpacked from its
# package rather than installed (installing it would switch this machine's
# own automatic upgrades on), with Debian's default configuration.
unattended_upgrades=''
fetch_unattended_upgrades() {
  local folder=$scratch/unattended-upgrades
  rm -rf "$folder"
  mkdir -p "$folder"
  (cd "$folder" && apt-get download -q -o APT::Sandbox::User=root unattended-upgrades >/dev/null)
  dpkg-deb -x "$folder"/unattended-upgrades_*.deb "$folder/tree"
  unattended_upgrades=$folder/tree
}

# unattended_upgrade_plan: what unattended-upgrades would install in the
# scratch root, by its own dry run: the one it makes of another root, which
# its command line cannot be pointed at, with its lock there too rather
# than the machine's.
unattended_upgrade_plan() {
  local output status=0
  output=$(/usr/bin/python3 - "$unattended_upgrades/usr/bin/unattended-upgrade" "$apt_root" 2>&1 <<'EOF'
import importlib.machinery, importlib.util, os, sys
script, root = sys.argv[1], sys.argv[2]
loader = importlib.machinery.SourceFileLoader("unattended_upgrade", script)
module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
loader.exec_module(module)
module.LOCK_FILE = os.path.join(root, "var/run/unattended-upgrades.lock")
options = module.Options()
options.dry_run = True
options.verbose = True
sys.exit(module.main(options, rootdir=root))
EOF
  ) || status=$?
  [ "$status" -eq 0 ] || { echo "$output" >&2; fail "unattended-upgrades' dry run failed (status $status)"; }
  sed -n 's/^Packages that will be upgraded: //p' <<<"$output"
}

# With Debian's default configuration alone, unattended-upgrades leaves
# the pending upgrade of greeting alone; with the line that the repository
# publishes for /etc/apt/apt.conf.d, it would install it.
check_unattended_upgrades() {  # tree
  local tree=$1 conf=$apt_root/etc/apt/apt.conf.d plan
  fetch_unattended_upgrades
  mkdir -p "$apt_root/var/run"
  cp "$unattended_upgrades/usr/share/unattended-upgrades/50unattended-upgrades" "$conf/"
  plan=$(unattended_upgrade_plan)
  [ -z "$plan" ] || fail "unattended-upgrades would install $plan without the repository's line"
  cp "$tree/51greeting-unattended-upgrades" "$conf/"
  plan=$(unattended_upgrade_plan)
  [ "$plan" = greeting ] ||
    fail "with $tree/51greeting-unattended-upgrades, unattended-upgrades would install \"$plan\", not greeting"
  echo "unattended-upgrades: the repository's Origins-Pattern line lets its dry run take greeting's upgrade, which Debian's default leaves"
}

installed_version() {
  dpkg-query --admindir="$apt_root/var/lib/dpkg" -W -f '${Version}' greeting
}

# apt must refuse TREE: its update fails for the reason given and takes no
# index from it.
apt_refuses() {  # tree reason what
  make_apt_root "$scratch/apt-refusing" "$1" amd64
  local status=0 output
  output=$(scratch_apt update --error-on=any 2>&1) || status=$?
  [ "$status" -ne 0 ] || fail "apt took the repository with $3"
  grep -q "$2" <<<"$output" || { echo "$output" >&2; fail "apt refused the repository with $3, but not for $2"; }
  [ -z "$(find "$apt_root/var/lib/apt/lists" -name '*Packages*')" ] || fail "apt kept an index of the repository with $3"
  echo "apt refuses the repository with $3 ($2)"
}

check_apt_repository() {  # package.deb...
  local tree=$top/build-apt/repository
  rm -rf "$top/build-apt"
  mkdir -p "$top/build-apt"
  # The repository's dates are the release's.
  local epoch
  epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
  SOURCE_DATE_EPOCH=$epoch packaging/apt-repository "$tree" "$@"
  local architectures=() package
  for package in "$@"; do architectures+=("$(dpkg-deb --field "$package" Architecture)"); done

  # Every architecture's package comes down as it was built; the machine's
  # own is installed and runs the worked example.
  make_apt_root "$scratch/apt" "$tree" "${architectures[@]}"
  scratch_apt update --error-on=any >/dev/null
  mkdir "$scratch/apt-downloads"
  local architecture
  for package in "$@"; do
    architecture=$(dpkg-deb --field "$package" Architecture)
    (cd "$scratch/apt-downloads" && scratch_apt download "greeting:$architecture" >/dev/null)
    cmp "$package" "$scratch/apt-downloads/$(basename "$package")" ||
      fail "apt downloaded other bytes than $package"
  done
  scratch_apt install -y greeting >/dev/null
  local version
  version=$(installed_version)
  worked_example apt "$apt_root/usr/bin/greeting"
  echo "apt: updates from the signed repository, downloads ${architectures[*]}, installs greeting $version, which passes the worked example"

  # A higher version published into the tree is an upgrade: the same
  # program, packed at the next patch level.
  local higher
  higher=$(next_patch_version "$version")
  packages_at_version rel "$higher" "$scratch/higher"
  SOURCE_DATE_EPOCH=$((epoch + 1)) packaging/apt-repository "$tree" "$scratch/higher"/greeting_*.deb
  scratch_apt update --error-on=any >/dev/null
  local plan
  plan=$(scratch_apt --simulate upgrade)
  grep -qF "Inst greeting [$version] ($higher " <<<"$plan" ||
    { echo "$plan" >&2; fail "apt sees no upgrade from $version to $higher"; }
  check_unattended_upgrades "$tree"
  scratch_apt upgrade -y >/dev/null
  [ "$(installed_version)" = "$higher" ] || fail "apt upgraded greeting to $(installed_version), not $higher"
  worked_example apt-upgraded "$apt_root/usr/bin/greeting"
  echo "apt: greeting $higher published into the tree is seen as an upgrade and installed"

  # An InRelease altered by one byte after signing, and one signed by
  # another key, are refused.
  local altered=$top/build-apt/altered
  cp -r "$tree" "$altered"
  sed -i 's/^Suite: stable$/Suite: stablE/' "$altered/dists/stable/InRelease"
  cmp -s "$tree/dists/stable/InRelease" "$altered/dists/stable/InRelease" && fail "InRelease was not altered"
  apt_refuses "$altered" BADSIG "an altered InRelease"
  local stranger
  stranger=$(fingerprint "greeting stranger key of this run")
  local foreign=$top/build-apt/foreign
  cp -r "$tree" "$foreign"
  SOURCE_DATE_EPOCH=$epoch GREETING_APT_KEY=$stranger packaging/apt-repository "$foreign" >/dev/null
  cp "$tree/greeting-archive-keyring.gpg" "$foreign/"
  apt_refuses "$foreign" NO_PUBKEY "InRelease signed by another key"
}
