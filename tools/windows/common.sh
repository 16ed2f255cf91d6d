# Sourced by the Windows scripts: where the Windows build, its SDK and its Wine prefix live, and
# how a Windows program of the build is run under Wine.

PAVEXA_WINDOWS_BUILD=${PAVEXA_WINDOWS_BUILD:-$PWD/build-windows}
PAVEXA_WINDOWS_SDK_LINK=$PAVEXA_WINDOWS_BUILD/sdk
export WINEPREFIX=${WINEPREFIX:-$PAVEXA_WINDOWS_BUILD/wine}
export WINEDEBUG=${WINEDEBUG:--all}

# The shared folder beside the checkout that holds the SDK archive and the Windows ffmpeg. From a
# worktree it is found beside the main checkout.
shared_windows_sdk() {
  local common
  common=$(git rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  for dir in ../shared/windows-sdk ${common:+"$common/../../shared/windows-sdk"}; do
    [ -f "$dir/pavexa-winsdk.tar.xz" ] && { (cd "$dir" && pwd); return 0; }
  done
  echo "No Windows SDK: set PAVEXA_WINDOWS_SDK or put pavexa-winsdk.tar.xz in ../shared/windows-sdk" >&2
  return 1
}

# build-windows/sdk: the SDK named by PAVEXA_WINDOWS_SDK (an unpacked SDK folder, linked), or the
# shared archive unpacked once; the Windows ffmpeg goes into build-windows/ffmpeg.
prepare_sdk() {
  mkdir -p "$PAVEXA_WINDOWS_BUILD"
  if [ -n "${PAVEXA_WINDOWS_SDK:-}" ]; then
    [ -f "$PAVEXA_WINDOWS_SDK/mingw.cmake" ] || { echo "$PAVEXA_WINDOWS_SDK has no mingw.cmake" >&2; return 1; }
    ln -sfn "$(cd "$PAVEXA_WINDOWS_SDK" && pwd)" "$PAVEXA_WINDOWS_SDK_LINK"
  elif [ ! -f "$PAVEXA_WINDOWS_SDK_LINK/mingw.cmake" ]; then
    local shared
    shared=$(shared_windows_sdk)
    rm -rf "$PAVEXA_WINDOWS_SDK_LINK.part"
    mkdir -p "$PAVEXA_WINDOWS_SDK_LINK.part"
    tar -xJf "$shared/pavexa-winsdk.tar.xz" -C "$PAVEXA_WINDOWS_SDK_LINK.part"
    mv "$PAVEXA_WINDOWS_SDK_LINK.part" "$PAVEXA_WINDOWS_SDK_LINK"
  fi
  if [ ! -f "$PAVEXA_WINDOWS_BUILD/ffmpeg/ffmpeg.exe" ]; then
    local archive=${PAVEXA_WINDOWS_FFMPEG:-$(shared_windows_sdk)/ffmpeg-win64.tar.xz}
    rm -rf "$PAVEXA_WINDOWS_BUILD/ffmpeg"
    mkdir -p "$PAVEXA_WINDOWS_BUILD/ffmpeg"
    tar -xJf "$archive" -C "$PAVEXA_WINDOWS_BUILD/ffmpeg" --strip-components=1
  fi
  # Qt's translations are the same files on every system; the SDK has none, so Debian's go where
  # Qt looks for them, the prefix's translations folder (an SDK of one's own must have them).
  if [ ! -f "$PAVEXA_WINDOWS_SDK_LINK/prefix/translations/qtbase_zh_CN.qm" ] && [ -z "${PAVEXA_WINDOWS_SDK:-}" ]; then
    mkdir -p "$PAVEXA_WINDOWS_SDK_LINK/prefix/translations"
    cp /usr/share/qt6/translations/qtbase_zh_CN.qm /usr/share/qt6/translations/qt_zh_CN.qm \
      "$PAVEXA_WINDOWS_SDK_LINK/prefix/translations/"
  fi
}

# The Wine prefix of this build: made once (about half a minute), with the project's Chinese font
# behind the fonts Wine draws captions and native dialogs with, since Wine has no Chinese font.
prepare_wine() {
  [ -f "$WINEPREFIX/drive_c/windows/Fonts/NotoSansSC-Subset.ttf" ] && return 0
  WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot -i >"$PAVEXA_WINDOWS_BUILD/wineboot.log" 2>&1 || true
  cp assets/fonts/NotoSansSC-Subset.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  local f key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  for f in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI"; do
    wine reg add "$key" /v "$f" /t REG_MULTI_SZ /d 'NotoSansSC-Subset.ttf,NotoSansSC' /f \
      >>"$PAVEXA_WINDOWS_BUILD/wineboot.log" 2>&1
  done
  wineserver -w
}
