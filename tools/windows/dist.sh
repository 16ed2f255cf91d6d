# Sourced by build.sh: collects build-windows/dist, the folder pavexa.exe runs from and the
# installer packs, in the layout windeployqt gives (plugins in folders beside the program).

# The plugins the program loads: the window platform, the headless platform of the commands, the
# native style, the picture formats and the TLS backends of the update check.
PAVEXA_WINDOWS_PLUGINS=(
  platforms/qwindows.dll platforms/qoffscreen.dll
  styles/qwindowsvistastyle.dll
  imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll
  tls/qschannelbackend.dll tls/qcertonlybackend.dll
)

# The DLLs a Windows binary imports by name.
imported_dlls() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'
}

# Copies into `dist` every DLL that `binary` needs, and what those need, from the build and the
# SDK; the system's own DLLs are on every Windows and are not found there.
copy_dependencies() {
  local binary=$1 dist=$2 dll found
  for dll in $(imported_dlls "$binary"); do
    [ -e "$dist/$dll" ] && continue
    found=$(find "$PAVEXA_WINDOWS_SDK_LINK/prefix/bin/" "$PAVEXA_WINDOWS_BUILD/app" -maxdepth 1 -name "$dll" | head -1)
    [ -n "$found" ] || continue
    cp "$found" "$dist/"
    copy_dependencies "$dist/$dll" "$dist"
  done
}

collect_dist() {
  local dist=$PAVEXA_WINDOWS_BUILD/dist plugin
  rm -rf "$dist"
  mkdir -p "$dist/translations"
  cp "$PAVEXA_WINDOWS_BUILD/host/pavexa.exe" "$dist/"
  copy_dependencies "$dist/pavexa.exe" "$dist"
  for plugin in "${PAVEXA_WINDOWS_PLUGINS[@]}"; do
    mkdir -p "$dist/$(dirname "$plugin")"
    cp "$PAVEXA_WINDOWS_SDK_LINK/prefix/plugins/$plugin" "$dist/$plugin"
    copy_dependencies "$dist/$plugin" "$dist"
  done
  cp /usr/share/qt6/translations/qtbase_zh_CN.qm /usr/share/qt6/translations/qt_zh_CN.qm "$dist/translations/"
  # Without it Qt looks for its translations beside the folder above the program.
  printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$dist/qt.conf"
  # The encoder looks for ffmpeg beside the program first.
  cp "$PAVEXA_WINDOWS_BUILD/ffmpeg/ffmpeg.exe" "$dist/"
  x86_64-w64-mingw32-strip "$dist"/*.exe "$dist"/*.dll "$dist"/*/*.dll
}
