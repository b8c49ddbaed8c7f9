# shellcheck shell=bash disable=SC2154 # scratch, top and the helpers are those of .ci/package, which sources it
# The Windows package checks of .ci/package, sourced by it after its
# helpers (fail, worked_example, packed, rebuild_and_compare,
# check_authenticode) and tools/release_versions.sh are there:
#
#   windows_packages_alone PRESET   every check below of PRESET's packages
#                                   (win-rel, win32-rel), in a process of
#                                   its own that ends the wine servers it
#                                   started however it ends
#
# The checks are steps that work on the packages windows_packages names
# (its locals: build, system, version, zip, installer, msi, unpacked and
# the old_ ones), in the order it calls them.

# The version the upgrade checks start from, below any release.
old_version=0.1.0

# The program's hardening: address-space randomisation and data-execution
# prevention; high entropy only means something to a 64-bit program.
check_dll_characteristics() {
  local flags=(DYNAMIC_BASE NX_COMPAT) flag headers=$scratch/$preset.headers
  [ "$system" = win64 ] && flags+=(HIGH_ENTROPY_VA)
  x86_64-w64-mingw32-objdump -p "$build/greeting.exe" >"$headers"
  for flag in "${flags[@]}"; do
    grep -qw "$flag" "$headers" || fail "$build/greeting.exe lacks $flag"
  done
  echo "$build/greeting.exe: DllCharacteristics $(awk '/^DllCharacteristics/ { print $2 }' "$headers") (${flags[*]})"
}

# The ZIP, unpacked into $unpacked: the stripped program, a README and the
# licence, both with CR LF line ends.
check_zip() {
  local file symbols folders
  unzip -q "$zip" -d "$scratch/$preset-zip"
  folders=("$scratch/$preset-zip"/greeting-*)
  unpacked=${folders[0]}
  for file in greeting.exe README.txt LICENSE.txt; do
    test -f "$unpacked/$file" || fail "$zip lacks $file"
  done
  for file in README.txt LICENSE.txt; do
    [ "$(grep -c '' "$unpacked/$file")" = "$(grep -c $'\r$' "$unpacked/$file")" ] ||
      fail "$file in $zip has lines without CR LF"
  done
  symbols=$(x86_64-w64-mingw32-objdump -t "$unpacked/greeting.exe")
  ! grep -q '^\[' <<<"$symbols" || fail "greeting.exe in $zip is not stripped"
}

# The same packages at $old_version, to upgrade from, made from the same
# program and unsigned, so that the upgrade checks meet an unsigned
# installer too; the old ZIP unpacked into $old_unpacked.
make_old_packages() {
  local lower folders
  lower=$(printf '%s\n' "$version" "$old_version" | sort -V)
  if [ "${lower%%$'\n'*}" != "$old_version" ] || [ "$version" = "$old_version" ]; then
    fail "the upgrade checks need a version above $old_version, not $version"
  fi
  (
    unset GREETING_SIGN_KEY GREETING_SIGN_CERT GREETING_SIGN_PASS_FILE
    packages_at_version "$preset" "$old_version" "$build/old-packages"
  )
  old_zip=$(ls "$build"/old-packages/greeting-*.zip)
  old_msi=${old_zip%.zip}.msi old_installer=${old_zip%.zip}.exe
  unzip -q "$old_zip" -d "$scratch/$preset-old-zip"
  folders=("$scratch/$preset-old-zip"/greeting-*)
  old_unpacked=${folders[0]}
}

# The Windows Installer package is per machine, and its refusal of a
# downgrade says why (wine's msiexec does not log the message).  Its tables
# come out with CR LF line ends.
check_msi_tables() {
  local properties conditions
  properties=$(msiinfo export "$msi" Property)
  conditions=$(msiinfo export "$msi" LaunchCondition)
  grep -qx $'ALLUSERS\t1\r' <<<"$properties" || fail "$msi is not per machine"
  grep -q 'A newer version of greeting is already installed' <<<"$conditions" ||
    fail "$msi does not explain a refused downgrade"
}

### Under wine, in a prefix of the bitness's own

# The helpers below work in the prefix WINEPREFIX with the loader $wine,
# its server $wineserver and the installation folder $programs/greeting.
wine='' wineserver='' programs=''

# A fresh prefix for the packages (tools/wine.sh keeps the menu builder
# out); the desktop folders point into it, so that nothing an installer
# makes reaches the user's desktop.
start_packages_prefix() {
  local folder=$top/build-wine/packages-$system
  wine=$(wine_loader "$system")
  wineserver=$(wineserver_of "$wine")
  export WINEPREFIX=$folder/prefix XDG_DATA_HOME=$folder/xdg-data XDG_CONFIG_HOME=$folder/xdg-config
  make_wine_prefix "$WINEPREFIX" "$system" "$wine"
  programs=$WINEPREFIX/drive_c/"Program Files"
  [ "$system" = win32 ] && [ -d "$WINEPREFIX/drive_c/Program Files (x86)" ] && programs+=" (x86)"
  return 0
}

# Runs a Windows program and waits until the wine server has ended, by
# which time installers have finished and the registry is written out.
on_wine() {  # program, arguments...
  local status=0
  "$wine" "$@" </dev/null || status=$?
  "$wineserver" -w
  return "$status"
}

# The DisplayVersion of each entry of ours in Programs and Features (the
# registry's Uninstall keys, 32-bit ones included), one a line.
installed_versions() {
  awk 'function flush() { if (ours) print version }
       /^\[/ { flush(); ours = 0; version = ""; uninstall = index($0, "\\\\Uninstall\\\\") > 0; next }
       uninstall && /^"DisplayName"="greeting/ { ours = 1 }
       uninstall && /^"DisplayVersion"=/ { version = $0; gsub(/^"DisplayVersion"="|"$/, "", version) }
       END { flush() }' "$WINEPREFIX/system.reg"
}

# One entry of ours, of that version, and the package's files in the
# installation folder.
installed_as() {  # version, folder with the package's files
  local entries file
  entries=$(installed_versions | tr '\n' ' ')
  [ "$entries" = "$1 " ] || fail "Programs and Features shows greeting ${entries:-nowhere}, not once at $1"
  for file in greeting.exe README.txt LICENSE.txt; do
    cmp -s "$2/$file" "$programs/greeting/$file" || fail "$programs/greeting/$file is not that of $1"
  done
}

start_menu_entry() {  # folder to look under
  [ -n "$(find "$1" -path '*/Start Menu/Programs/greeting/greeting.lnk' 2>/dev/null)" ]
}

nothing_left() {  # what removed greeting
  local left
  left=$(find "$WINEPREFIX/drive_c" -iname '*greeting*'; grep -il greeting "$WINEPREFIX"/*.reg || true)
  [ -z "$left" ] || fail "$1 left behind: $left"
}

# msiexec_quietly VERB PACKAGE: msiexec /i or /x on PACKAGE with no dialog.
msiexec_quietly() { on_wine msiexec "$1" "$(winpath "$2")" /qn; }

# The older version's package, run over the newer one with a log, as an
# administrator would: msiexec must end with 1603 (which a Linux parent sees
# modulo 256), and its log must hold the lines that the administrator's
# guide quotes from it (docs/administration.md, the block marked
# msi-downgrade-log), but for the times and product codes, which vary.
without_times_and_codes() { sed -E 's/[0-9]+:[0-9]{2}:[0-9]{2}/TIME/g; s/\{[0-9A-F-]{36}\}/{CODE}/g'; }
check_refused_downgrade() {
  local log=$scratch/$preset-downgrade.log status=0 line masked quoted=0
  on_wine msiexec /i "$(winpath "$old_msi")" /qn /l*v "$(winpath "$log")" || status=$?
  [ "$status" = $((1603 % 256)) ] || fail "$old_msi over the newer $msi ended with status $status, not 1603"
  masked=$(tr -d '\r' <"$log" | without_times_and_codes)
  while IFS= read -r line; do
    grep -qxF "$line" <<<"$masked" || fail "the log of the refused downgrade lacks the quoted line: $line"
    quoted=$((quoted + 1))
  done < <(awk '/^```/ { inside = ($0 == "```text msi-downgrade-log"); next } inside' \
             "$top/docs/administration.md" | without_times_and_codes)
  [ "$quoted" -gt 0 ] || fail "docs/administration.md quotes no log of a refused downgrade"
}

# The Windows Installer package: a silent install and uninstall, then an
# upgrade from the older version and a refused downgrade.  wine puts a
# per-machine package's Start-menu entries in the user's menu.
check_msi_lifecycle() {
  msiexec_quietly /i "$msi" || fail "msiexec could not install $msi"
  installed_as "$version" "$unpacked"
  start_menu_entry "$WINEPREFIX/drive_c" || fail "$msi made no Start-menu entry"
  worked_example "$preset-msi" "$wine" "$programs/greeting/greeting.exe"
  msiexec_quietly /x "$msi" || fail "msiexec could not remove $msi"
  nothing_left "removing $msi"
  msiexec_quietly /i "$old_msi" || fail "msiexec could not install $old_msi"
  installed_as "$old_version" "$old_unpacked"
  msiexec_quietly /i "$msi" || fail "msiexec could not upgrade to $msi"
  installed_as "$version" "$unpacked"
  start_menu_entry "$WINEPREFIX/drive_c" || fail "the upgrade to $msi left no Start-menu entry"
  check_refused_downgrade
  installed_as "$version" "$unpacked"
  msiexec_quietly /x "$msi" || fail "msiexec could not remove $msi"
  nothing_left "removing the upgraded $msi"
  echo "$msi: silent install, worked example, upgrade from $old_version, refused downgrade and silent removal pass"
}

# The uninstaller an installer left in the installation folder: signed by
# the run's certificate when the installer is (makensis signs it before
# packing it), so that a laboratory that allows programs by publisher lets
# it run; when the installer is unsigned, without a signature and without
# a signature entry in its header, which would otherwise still point at
# the installer's.
check_uninstaller_signature() {  # signed|unsigned
  local uninstaller=$programs/greeting/Uninstall.exe headers entry
  local scratch=$scratch/$preset-uninstaller
  mkdir -p "$scratch"
  if [ "$1" = signed ]; then
    authenticode_verify "$uninstaller" ||
      { cat "$scratch/verify.out" >&2; fail "the signed installer's Uninstall.exe does not verify"; }
    ! authenticode_verify "$uninstaller" "$keys/stranger.pem" ||
      fail "the signed installer's Uninstall.exe verifies against another authority"
  else
    ! authenticode_verify "$uninstaller" || fail "the unsigned installer's Uninstall.exe verifies"
    headers=$(x86_64-w64-mingw32-objdump -p "$uninstaller")
    entry=$(awk '/Security Directory/ { print $3 $4 }' <<<"$headers")
    if [ -z "$entry" ] || [ -n "${entry//0/}" ]; then
      fail "the unsigned installer's Uninstall.exe has a signature entry in its header: ${entry:-none found}"
    fi
  fi
  echo "$programs/greeting/Uninstall.exe: $1, as its installer"
}

# The NSIS installer: the same, and its uninstaller, which must leave
# nothing behind; then an upgrade, after which one installation with one
# uninstaller remains.
check_installer_lifecycle() {
  local installed=$programs/greeting files
  on_wine "$installer" /S || fail "$installer failed"
  installed_as "$version" "$unpacked"
  test -f "$installed/Uninstall.exe" || fail "$installer did not put Uninstall.exe in $installed"
  check_uninstaller_signature signed
  # The shared Start menu sits under ProgramData, in a folder named by the
  # platform.
  start_menu_entry "$WINEPREFIX/drive_c/ProgramData" || fail "$installer made no Start-menu entry"
  worked_example "$preset-installed" "$wine" "$installed/greeting.exe"
  on_wine "$installed/Uninstall.exe" /S || fail "the uninstaller failed"
  nothing_left "the uninstaller"
  on_wine "$old_installer" /S || fail "$old_installer failed"
  installed_as "$old_version" "$old_unpacked"
  check_uninstaller_signature unsigned
  on_wine "$installer" /S || fail "$installer could not upgrade $old_installer"
  installed_as "$version" "$unpacked"
  check_uninstaller_signature signed
  files=$(find "$installed" -mindepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
  [ "$files" = "LICENSE.txt README.txt Uninstall.exe greeting.exe " ] ||
    fail "after the upgrade $installed holds: $files"
  on_wine "$installed/Uninstall.exe" /S || fail "the uninstaller failed after the upgrade"
  nothing_left "the uninstaller after the upgrade"
  echo "$installer: silent install, worked example, silent uninstall and upgrade from $old_version pass"
}

### The whole

# windows_packages PRESET: the packages of the release build whose suite
# tools/run-windows-tests ran (made here when it has not), each step above
# on them, then their second build and their signatures.
windows_packages() {
  local preset=$1 build=build-$1
  cmake --preset "$preset"
  packed "$preset"
  local zip installer msi system version
  zip=$(ls "$build"/greeting-*.zip)
  installer=${zip%.zip}.exe msi=${zip%.zip}.msi
  system=${zip%.zip} version=${zip##*/greeting-}
  system=${system##*-} version=${version%-*.zip}
  local unpacked old_unpacked old_zip old_msi old_installer
  check_dll_characteristics
  check_zip
  make_old_packages
  check_msi_tables
  start_packages_prefix
  check_msi_lifecycle
  check_installer_lifecycle
  unset WINEPREFIX XDG_DATA_HOME XDG_CONFIG_HOME
  rebuild_and_compare "$preset" "$build/greeting.exe" "$zip" "$installer" "$msi"
  check_authenticode "$build"
}

windows_packages_alone() {  # preset
  trap stop_wine_servers EXIT
  windows_packages "$1"
}
