# Sourced by build.sh: the installer of build-windows/dist, made with NSIS and signed with
# osslsigncode under the build's own test certificate. The certificate is made by the build, per
# build folder, and never leaves it: a real release is signed with the publisher's key elsewhere.

# The common name the test signer's certificate carries: the publisher an update made by this
# build must be signed by (PAVEXA_UPDATE_PUBLISHER).
PAVEXA_TEST_PUBLISHER="pavexa test publisher"
PAVEXA_SIGNING=$PAVEXA_WINDOWS_BUILD/signing

# A test root and the code-signing certificate it issues, as a publisher's authority would.
make_test_certificate() {
  [ -f "$PAVEXA_SIGNING/chain.pem" ] && return 0
  mkdir -p "$PAVEXA_SIGNING"
  (
    cd "$PAVEXA_SIGNING"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -days 3650 \
      -subj "/O=pavexa test/CN=pavexa test root" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
      -subj "/O=pavexa test/CN=$PAVEXA_TEST_PUBLISHER" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext
    openssl x509 -req -in signer.csr -CA root.pem -CAkey root.key -CAcreateserial -days 3650 \
      -extfile signer.ext -out signer.pem 2>/dev/null
    cat signer.pem root.pem >chain.pem
  )
}

# sign_executable IN OUT: an Authenticode signature (SHA-256) by the test signer, with its chain.
sign_executable() {
  osslsigncode sign -certs "$PAVEXA_SIGNING/chain.pem" -key "$PAVEXA_SIGNING/signer.key" \
    -n pavexa -h sha256 -in "$1" -out "$2" >/dev/null 2>&1 || { echo "Could not sign $1" >&2; return 1; }
}

pavexa_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$PAVEXA_WINDOWS_BUILD/CMakeCache.txt"
}

# make_nsis_installer VERSION OUT [makensis defines...]: the signed installer of dist.
make_nsis_installer() {
  local version=$1 out=$2
  shift 2
  makensis -V2 -DVERSION="$version" -DDIST="$PAVEXA_WINDOWS_BUILD/dist" -DICON="$PWD/host/windows/app-icon.ico" \
    -DOUTFILE="$out.unsigned" "$@" packaging/windows/pavexa.nsi >/dev/null
  sign_executable "$out.unsigned" "$out"
  rm -f "$out.unsigned"
}

make_installer() {
  make_test_certificate
  local exe=$PAVEXA_WINDOWS_BUILD/dist/pavexa.exe
  sign_executable "$exe" "$exe.signed"
  mv "$exe.signed" "$exe"
  make_nsis_installer "$(pavexa_version)" "$PAVEXA_WINDOWS_BUILD/pavexa-setup-$(pavexa_version).exe"
  echo "Installer: $PAVEXA_WINDOWS_BUILD/pavexa-setup-$(pavexa_version).exe" \
    "($(du -k "$PAVEXA_WINDOWS_BUILD/pavexa-setup-$(pavexa_version).exe" | cut -f1) KiB)"
  # The update test offers version 1.3.2 to a program that says it runs 1.3.1, whatever this
  # build's version; the program starts the installer without arguments, so this one is silent.
  mkdir -p "$PAVEXA_WINDOWS_BUILD/update-test"
  make_nsis_installer 1.3.2 "$PAVEXA_WINDOWS_BUILD/update-test/pavexa-setup-1.3.2.exe" -DALWAYS_SILENT
}

# Puts the test root among the trusted roots of the build's Wine prefix, as an organisation's own
# authority is put on its machines; Wine keeps the machine's roots in the registry, each as a
# serialised certificate (property 32, the encoded certificate) under its SHA-1 thumbprint.
trust_test_root() {
  local thumbprint blob
  thumbprint=$(openssl x509 -in "$PAVEXA_SIGNING/root.pem" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g')
  blob=$(openssl x509 -in "$PAVEXA_SIGNING/root.pem" -outform DER | python3 -c '
import struct, sys
der = sys.stdin.buffer.read()
print((struct.pack("<III", 32, 1, len(der)) + der).hex())')
  wine reg add "HKLM\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\$thumbprint" \
    /v Blob /t REG_BINARY /d "$blob" /f >/dev/null 2>&1
}
