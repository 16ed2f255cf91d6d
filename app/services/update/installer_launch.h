#pragma once

// Kept free of Qt so that the Windows implementation builds with nothing but the system headers.

#include <memory>
#include <string>

namespace pavexa {

// Starts a downloaded installer, but only one that carries a valid code signature from the
// expected publisher. Each platform has its own implementation file.
class InstallerLauncher {
  public:
    virtual ~InstallerLauncher() = default;

    // Verifies the file at `path` (UTF-8) and, only if its signer is `publisher`, starts it as a
    // detached process: no arguments, the program's environment and working folder, no
    // standard streams, nobody waiting for it. Returns an empty text when it was started, else
    // the reason (UTF-8). Blocks while verifying; callable from any thread.
    virtual std::string verifyAndStart(const std::string& path, const std::string& publisher) = 0;
};

std::unique_ptr<InstallerLauncher> makePlatformInstallerLauncher();

}  // namespace pavexa
