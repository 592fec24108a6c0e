#!/usr/bin/env bash
# Installs into a scratch prefix, validates the desktop files, builds the .deb,
# installs it on this machine, runs the installed tool and removes the package again.
set -euo pipefail
root=${VARNESK_ROOT:?}
build=${VARNESK_BUILD:?}
app_id=org.varnesk.Varnesk

fail() { echo "packaging: $*" >&2; exit 1; }

prefix=$build/packaging-test/prefix
rm -rf "$build/packaging-test"
mkdir -p "$build/packaging-test"
cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/varnesk
    bin/varnesk-cli
    share/applications/$app_id.desktop
    share/mime/packages/$app_id.xml
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/$app_id.svg
    share/man/man1/varnesk-cli.1
    share/doc/varnesk/copyright
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "cmake --install did not install $file"
done
for size in 16 24 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
    [ "$got" = "${size}x${size}" ] || fail "icon ${size}x${size} is $got"
done

# Clean means no output at all: hints and warnings count as failures here.
report=$(desktop-file-validate "$prefix/share/applications/$app_id.desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
appstreamcli validate --no-net --strict --explain "$prefix/share/metainfo/$app_id.metainfo.xml" \
    || fail "appstreamcli validate found problems"
# The tree check also ties the metainfo to the installed desktop entry and icon.
appstreamcli validate-tree --no-net --strict "$prefix" >/dev/null || fail "appstreamcli validate-tree found problems"

# The design file type: the database built from it knows *.varnesk, and the desktop entry opens it.
mime=$build/packaging-test/mime
mkdir -p "$mime/packages"
cp "$prefix/share/mime/packages/$app_id.xml" "$mime/packages/"
# It notes that the scratch folder is not where desktops look; only a failure counts.
report=$(update-mime-database "$mime" 2>&1) || fail "update-mime-database refused $app_id.xml: $report"
grep -qx 'application/x-varnesk-design:\*\.varnesk' "$mime/globs" || fail "the mime database does not know *.varnesk"
grep -qx 'MimeType=application/x-varnesk-design;' "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not open application/x-varnesk-design"

man_page=$prefix/share/man/man1/varnesk-cli.1
for line in '.TH VARNESK-CLI "1"' '.SH NAME' 'varnesk-cli \- flyback transformer design calculator' \
    '.SH SYNOPSIS' '\-\-help' '\-\-version'; do
    grep -qF -e "$line" "$man_page" || fail "man page lacks '$line'"
done

packages=$build/packaging-test/deb
(cd "$build" && cpack -G DEB -B "$packages" >/dev/null)
deb=$(ls "$packages"/varnesk_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libngspice0; do
    grep -q "\b$lib\b" <<<"$depends" || fail "the package does not depend on $lib"
done
contents=$(dpkg-deb -c "$deb")
for file in "${expected[@]}"; do
    grep -q " \./usr/$file\$" <<<"$contents" || fail "the package lacks /usr/$file"
done

check_installed_tool() {
    local cli=$1 out
    out=$("$cli" psr design --json) || fail "$cli psr design --json failed"
    grep -q '^{' <<<"$out" || fail "$cli printed no JSON object: $out"
    grep -Eq '"page": *"psr"' <<<"$out" || fail "$cli printed no \"page\": \"psr\": $out"
}

if [ "$(id -u)" -eq 0 ] && ! dpkg-query -W -f='${Status}' varnesk 2>/dev/null | grep -q 'install ok installed'; then
    # Installed the way a user installs it, so dpkg's own checks and triggers run too.
    trap 'dpkg --purge varnesk >/dev/null 2>&1 || true' EXIT
    dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
    check_installed_tool /usr/bin/varnesk-cli
    libraries=$(ldd /usr/bin/varnesk /usr/bin/varnesk-cli)
    ! grep 'not found' <<<"$libraries" || fail "a library of the installed programs is missing"
    # The window program starts from the installed paths and keeps running until stopped.
    status=0
    QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/varnesk >/dev/null 2>&1 || status=$?
    [ "$status" -eq 124 ] || fail "the installed window program ended early with status $status"
    dpkg --purge varnesk >/dev/null || fail "dpkg --purge failed"
    trap - EXIT
    [ ! -e /usr/bin/varnesk-cli ] && [ ! -e "/usr/share/applications/$app_id.desktop" ] \
        || fail "files left behind after removing the package"
else
    # Without root, or with a copy already installed that must not be touched: unpack into a scratch root.
    scratch=$build/packaging-test/root
    dpkg-deb -x "$deb" "$scratch"
    check_installed_tool "$scratch/usr/bin/varnesk-cli"
fi
echo "packaging: install tree, validators, man page and .deb are fine"
