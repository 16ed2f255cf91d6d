#pragma once

#include <QString>
#include <QUrl>

namespace pavexa {

// Where the update service looks for releases and whose signature it trusts. The program has no
// configuration file: both are settings of the build (empty unless a release build names them),
// which the environment overrides. Without an address the program never checks for updates.
struct UpdateSettings {
    QUrl manifestUrl;   // PAVEXA_UPDATE_URL
    QString publisher;  // PAVEXA_UPDATE_PUBLISHER: the signer name the installer must carry

    static UpdateSettings fromEnvironment();
    bool hasManifest() const { return !manifestUrl.isEmpty(); }
};

// The values this build was made with (the CMake settings of the same names).
QString builtInManifestUrl();
QString builtInPublisher();

// Manifests and installers travel over HTTPS only; plain HTTP is accepted for the loopback host
// alone, where nothing can listen in between.
bool isAllowedUpdateUrl(const QUrl& url);

// "Pavexa-Setup-<version>.exe", with every character of the version other than ASCII letters,
// digits, ".", "-" and "+" replaced by "_", so a manifest cannot steer the file elsewhere.
QString installerFileName(const QString& version);

}  // namespace pavexa
