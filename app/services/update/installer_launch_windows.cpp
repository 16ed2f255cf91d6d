// Installer start on Windows: Authenticode through WinVerifyTrust, the signer's common name
// checked against the publisher, then a detached CreateProcess. The file stays open without
// write or delete sharing from the check to the start, so what was verified is what runs.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstdio>
#include <string>

#include "app/services/update/installer_launch.h"

namespace pavexa {

namespace {

// ERROR_ELEVATION_REQUIRED; not every SDK's headers define it.
constexpr DWORD kElevationRequired = 740;

// Converts in two calls, the first to measure and the second to fill. Invalid UTF-8 is rejected
// rather than replaced, so an empty result stands for empty or malformed input alike, and
// verifyAndStart relies on that to refuse a bad path.
std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

// Used for message texts only. Without a strict flag, an unpaired surrogate is replaced instead of
// making the conversion fail.
std::string narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// The system's text for an error code, followed by the code itself.
std::string systemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
    // argument, hence the cast and the LocalFree below. Inserts are ignored because no arguments
    // are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    // System messages usually end with a line break, which would separate the text from its code.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    char hex[16];
    // Code 5 gives "0x00000005": ten characters and the terminator, which fit into the 16.
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return text.empty() ? std::string(hex) : narrow(text) + " (" + hex + ")";
}

// An open handle on the installer that lets others read and execute it, but not change it.
class LockedFile {
  public:
    // Sharing for reading only works both ways: the open fails if somebody already has the file
    // open for writing, and later attempts to write, rename or delete it fail while this handle
    // lives.
    explicit LockedFile(const std::wstring& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~LockedFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    // A copy would close the same handle twice.
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    HANDLE handle() const { return handle_; }
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

// Reads the state that a WTD_STATEACTION_VERIFY call left in trust, so it must run before that
// state is closed. Any missing link on the way to the certificate gives an empty name.
std::wstring signerCommonName(const WINTRUST_DATA& trust) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(trust.hWVTStateData);
    // Index 0 is the primary signer, and index 0 of its chain is the signing certificate itself
    // rather than an issuer.
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (!certificate || !certificate->pCert) return {};
    void* commonNameOid = const_cast<char*>(szOID_COMMON_NAME);
    const DWORD length =
        CertGetNameStringW(certificate->pCert, CERT_NAME_ATTR_TYPE, 0, commonNameOid, nullptr, 0);
    // A length of 1 is just the terminator, meaning that the certificate has no common name. For
    // "pavexa" the length is 7 and the name is cut back to 6.
    if (length <= 1) return {};
    std::wstring name(length, L'\0');
    CertGetNameStringW(certificate->pCert, CERT_NAME_ATTR_TYPE, 0, commonNameOid, name.data(), length);
    name.resize(length - 1);  // the count includes the terminating zero
    return name;
}

// Empty when the file carries a valid Authenticode signature whose signer is `publisher`.
std::string verifySignature(const std::wstring& path, HANDLE file, const std::wstring& publisher) {
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = path.c_str();
    // Passing the open handle makes the check read the locked file instead of opening the path
    // again.
    fileInfo.hFile = file;

    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_NONE;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &fileInfo;
    // Keeps the verification state alive after the call, which the signer lookup needs.
    trust.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // This value tells WinVerifyTrust that there is no interactive user.
    HWND noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);
    const LONG status = WinVerifyTrust(noWindow, &action, &trust);
    std::string error;
    if (status != ERROR_SUCCESS) {
        // The status is a signed number; as a DWORD it prints in the usual form, such as
        // 0x800B0100 for a missing signature.
        error = "安装包没有有效的代码签名：" + systemMessage(static_cast<DWORD>(status));
    } else {
        const std::wstring signer = signerCommonName(trust);
        if (signer.empty())
            error = "无法确定安装包的签名者";
        else if (signer != publisher)
            error = "安装包的签名者“" + narrow(signer) + "”不是“" + narrow(publisher) + "”";
    }
    // Frees the state after failure as well as success, and only after the signer has been read.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(noWindow, &action, &trust);
    return error;
}

// Installers that ask for administrator rights cannot be started by CreateProcess; the shell
// starts them through the elevation prompt instead.
std::string startElevated(const std::wstring& path) {
    // Shell extensions may need COM. The call fails if the thread already uses another threading
    // model, and then the CoUninitialize below must be skipped to keep the calls balanced.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC completes the launch before the call returns, since this thread may not live on or
    // pump messages. NOCLOSEPROCESS hands over a process handle, which can be null even on
    // success.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    std::string error;
    if (ShellExecuteExW(&info)) {
        if (info.hProcess) CloseHandle(info.hProcess);
    } else {
        // Declining the elevation prompt ends here too. The error code is read before
        // CoUninitialize can overwrite it.
        error = "无法启动安装程序：" + systemMessage(GetLastError());
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return error;
}

std::string startDetached(const std::wstring& path) {
    // No arguments: the command line is the program's own name only.
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Naming the program separately avoids guessing where a path with spaces ends. The command
    // line must be a writable buffer, and no handles are inherited, so the installer does not
    // receive the lock on its own file.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process)) {
        // Taken at once, before another call can change it.
        const DWORD code = GetLastError();
        if (code == kElevationRequired) return startElevated(path);
        return "无法启动安装程序：" + systemMessage(code);
    }
    // Closing the handles does not end the process; it only gives up this program's hold on it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

class WindowsInstallerLauncher final : public InstallerLauncher {
  public:
    std::string verifyAndStart(const std::string& path, const std::string& publisher) override {
        const std::wstring widePath = widen(path);
        if (widePath.empty()) return "安装包路径无效";
        // Must stay in scope until startDetached has returned, because its destructor releases the
        // lock.
        LockedFile file(widePath);
        if (!file.isOpen()) return "无法打开安装包：" + systemMessage(GetLastError());
        // A publisher that is empty or malformed becomes an empty text, which no signer matches,
        // since an empty signer is refused first.
        const std::string error = verifySignature(widePath, file.handle(), widen(publisher));
        if (!error.empty()) return error;
        return startDetached(widePath);
    }
};

}  // namespace

std::unique_ptr<InstallerLauncher> makePlatformInstallerLauncher() {
    return std::make_unique<WindowsInstallerLauncher>();
}

}  // namespace pavexa
