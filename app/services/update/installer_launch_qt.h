#pragma once

#include <QString>

#include <memory>

#include "app/services/update/installer_launch.h"

namespace pavexa {

// The launcher for systems without Authenticode in the kernel: Debian's `osslsigncode verify`
// checks the signature and its certificate chain (against the system's certificate store, or
// `trustedCaFile` when given), the signer's common name must be the publisher, and then the file
// is started with QProcess::startDetached. Without osslsigncode nothing is started.
std::unique_ptr<InstallerLauncher> makeOsslsigncodeLauncher(const QString& trustedCaFile = {});

// The common name of the primary signer in the report of `osslsigncode verify`, or an empty
// text when the report names none or is ambiguous about it.
QString signerCommonName(const QString& verifyReport);

}  // namespace pavexa
