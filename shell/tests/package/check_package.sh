#!/usr/bin/env bash
# Builds the Debian package from a built tree into a folder of its own and
# checks its metadata and contents without installing it:
#   check_package.sh <build folder> <work folder>
set -euo pipefail
build=$1
work=$2
app_id=ded.odurozazud.idododa
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
deb=$(ls "$work"/*.deb)
[[ $(basename "$deb") == dovrel-work-desktop_0.1.0_amd64.deb ]] || fail "package file is $(basename "$deb")"

# Control fields.
info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == dovrel-work-desktop ]] || fail "Package is $(field Package)"
[[ $(field Version) == 0.1.0 ]] || fail "Version is $(field Version)"
[[ $(field Architecture) == amd64 ]] || fail "Architecture is $(field Architecture)"
[[ $(field Description | head -1) == "Dovrel Dore desktop shell" ]] || fail "Description is $(field Description | head -1)"
for dep in libgtk-4-1 libwebkitgtk-6.0-4 libjson-glib-1.0-0 libglib2.0-bin; do
  [[ $(field Depends) == *"$dep"* ]] || fail "Depends lacks $dep: $(field Depends)"
done
[[ -n $(field Maintainer) ]] || fail "no Maintainer"

# Contents: exactly these files (and their folders), nothing of the tests.
contents=$(dpkg-deb --contents "$deb")
expected_files=(
  ./usr/bin/dovrel-work
  ./usr/lib/dovrel-work/dovrel-work
  ./usr/lib/dovrel-work/libcef.so
  "./usr/share/applications/$app_id.desktop"
  "./usr/share/metainfo/$app_id.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
)
sizes=(16 24 32 48 64 128 256 512)
for size in "${sizes[@]}"; do
  expected_files+=("./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
listed=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort)
wanted=$(printf '%s\n' "${expected_files[@]}" | sort)
if [[ $listed != "$wanted" ]]; then
  fail "the package's files differ from the expected list:"
  diff <(echo "$wanted") <(echo "$listed") >&2 || true
fi
grep -q '^lrwxrwxrwx .* ./usr/bin/dovrel-work -> ../lib/dovrel-work/dovrel-work$' <<<"$contents" ||
  fail "/usr/bin/dovrel-work is not a link to ../lib/dovrel-work/dovrel-work"
grep -q '^-rwxr-xr-x root/root .* ./usr/lib/dovrel-work/dovrel-work$' <<<"$contents" ||
  fail "the program is not an executable owned by root"
if awk '{ print $2 }' <<<"$contents" | grep -qv '^root/root$'; then fail "files not owned by root"; fi

# Unpacked (not installed): metadata validators, icons, the engine library beside the program.
root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metadata"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Exec) == dovrel-work ]] || fail "Exec is $(entry Exec)"
[[ $(entry Icon) == "$app_id" ]] || fail "Icon is $(entry Icon)"
[[ $(entry StartupWMClass) == dovrel-work ]] || fail "StartupWMClass is $(entry StartupWMClass)"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $app_id.desktop"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
for size in "${sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  got=$(file -b "$png")
  [[ $got == "PNG image data, $size x $size,"* ]] || fail "icon ${size}x${size} is: $got"
done
runpath=$(readelf -d "$root/usr/lib/dovrel-work/dovrel-work" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[[ $runpath == '$ORIGIN' ]] || fail "RUNPATH is '$runpath'"
# Started through the link (as a sub-process, which needs no display), the
# loader finds the engine library beside the real file.
loaded=$(LD_DEBUG=libs "$root/usr/bin/dovrel-work" --type=package-check 2>&1 | sed -n 's/.*calling init: \(.*libcef.so\)$/\1/p')
[[ $loaded == "$root/usr/lib/dovrel-work/libcef.so" ]] || fail "libcef.so was loaded from '$loaded'"
if readelf -d "$root/usr/lib/dovrel-work/dovrel-work" | grep -q 'NEEDED.*libX11'; then fail "the program links libX11"; fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package ok: $(basename "$deb")"
