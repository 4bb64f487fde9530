#!/usr/bin/env bash
# Builds the two Debian packages with CPack and checks them as Debian's tools see them:
# contents, dependencies from dpkg-shlibdeps, maintainer scripts, lintian, the systemd unit,
# and whether apt could install them here. Leaves both unpacked in BUILD/packaging/deb-root/.
#   check-debs.sh BUILD_DIR IDENTIFIER
set -euo pipefail
build=$(cd "$1" && pwd) id=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cd "$build"
rm -f ferrovo_*.deb booking-server_*.deb
cpack -G DEB >packaging/cpack.log 2>&1 || {
  cat packaging/cpack.log
  fail "cpack failed"
}
app=$(echo ferrovo_*.deb) service=$(echo booking-server_*.deb)
{ [ -f "$app" ] && [ -f "$service" ]; } || fail "cpack made $(echo ./*.deb)"

# Each package holds its own program and nothing of the other's. (Listings are read whole
# first: `grep -q` stopping early would break the pipe and, with pipefail, fail the check.)
app_files=$(dpkg-deb --contents "$app" | awk '{print $6}' | sed 's|^\./||')
service_files=$(dpkg-deb --contents "$service" | awk '{print $6}' | sed 's|^\./||')
has() { grep -qx "$2" <<<"$1" || fail "$3 lacks $2"; }
has "$app_files" usr/bin/ferrovo "$app"
has "$app_files" "usr/share/applications/$id.desktop" "$app"
has "$app_files" "usr/share/metainfo/$id.metainfo.xml" "$app"
for size in 16 24 32 48 64 128 256; do
  has "$app_files" "usr/share/icons/hicolor/${size}x${size}/apps/$id.png" "$app"
done
! grep -q booking-server <<<"$app_files" || fail "$app holds files of booking-server"
has "$service_files" usr/bin/booking-server "$service"
has "$service_files" usr/lib/systemd/system/booking-server.service "$service"
! grep -q ferrovo <<<"$service_files" || fail "$service holds files of ferrovo"

# Runtime libraries come from dpkg-shlibdeps; the service also needs adduser for its user.
depends() { dpkg-deb --field "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//'; }
app_depends=$(depends "$app")
service_depends=$(depends "$service")
for lib in libwebkit2gtk-4.1-0 libgtk-3-0 libsecret-1-0 libbrotli1 libc6; do
  grep -qx "$lib" <<<"$app_depends" || fail "$app does not depend on $lib"
done
for lib in adduser libsqlite3-0 libsodium23 libc6; do
  grep -qx "$lib" <<<"$service_depends" || fail "$service does not depend on $lib"
done

scripts=$(dpkg-deb --ctrl-tarfile "$service" | tar -tv)
for script in postinst prerm postrm; do
  grep -q -- "^-rwxr-xr-x .* \./$script\$" <<<"$scripts" || fail "$service has no executable $script"
done

lintian --tag-display-limit 0 --display-info --fail-on error,warning "$app" "$service" ||
  fail "lintian found errors or warnings"

root=packaging/deb-root
rm -rf "$root"
mkdir -p "$root/ferrovo" "$root/booking-server"
dpkg-deb -x "$app" "$root/ferrovo"
dpkg-deb -x "$service" "$root/booking-server"

# The unit as systemd reads it (pointed at the unpacked binary); every remark is a failure.
unit=$root/booking-server/usr/lib/systemd/system/booking-server.service
grep -qx 'ExecStart=/usr/bin/booking-server serve --db /var/lib/booking-server/booking.db --listen 127.0.0.1:8787' "$unit" ||
  fail "the unit must serve its state folder's database on loopback"
sed "s|/usr/bin/booking-server|$build/$root/booking-server/usr/bin/booking-server|" "$unit" \
  >packaging/booking-server.service
remarks=$(systemd-analyze verify --man=no packaging/booking-server.service 2>&1) ||
  fail "systemd-analyze verify: $remarks"
[ -z "$remarks" ] || fail "systemd-analyze verify: $remarks"
# Exposure 0 (locked down) to 10 (none); a lost sandbox option shows here.
systemd-analyze security --offline=yes --threshold=20 packaging/booking-server.service >/dev/null ||
  fail "the unit's sandbox is weaker than expected: $(systemd-analyze security --offline=yes packaging/booking-server.service | tail -n1)"

# Whether apt, as of this machine's package lists, could install both with their dependencies.
apt-get install --simulate --no-install-recommends "./$app" "./$service" >packaging/apt-simulate.log 2>&1 || {
  cat packaging/apt-simulate.log
  fail "apt cannot install the packages"
}

echo "packages: $app $service"
