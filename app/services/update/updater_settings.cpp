/*
 * Supplies the update settings and the rules for addresses and file names. `fromEnvironment` takes
 * each value from the environment first and from the build second, trimming both; the other
 * functions keep no state.
 */
#include "app/services/update/updater_settings.h"

#include <QHostAddress>
#include <QtGlobal>

namespace pavexa {

namespace {

// An unset or blank variable yields the fallback, so the environment can replace a built-in value
// but not clear it.
QString setting(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? fallback : value;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isSafeFileNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
           c == u'-' || c == u'+';
}

}  // namespace

QString builtInManifestUrl() {
    return QStringLiteral(PAVEXA_BUILT_IN_UPDATE_URL).trimmed();
}

QString builtInPublisher() {
    return QStringLiteral(PAVEXA_BUILT_IN_UPDATE_PUBLISHER).trimmed();
}

UpdateSettings UpdateSettings::fromEnvironment() {
    UpdateSettings settings;
    const QString url = setting("PAVEXA_UPDATE_URL", builtInManifestUrl());
    if (!url.isEmpty()) settings.manifestUrl = QUrl(url);
    settings.publisher = setting("PAVEXA_UPDATE_PUBLISHER", builtInPublisher());
    return settings;
}

bool isAllowedUpdateUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https")) return true;
    return scheme == QStringLiteral("http") && isLoopbackHost(url.host());
}

// "1.4.0/../x" becomes "Pavexa-Setup-1.4.0_.._x.exe": the dots stay, but without separators they
// are harmless in a name.
QString installerFileName(const QString& version) {
    QString safe = version;
    for (QChar& c : safe) {
        if (!isSafeFileNameChar(c)) c = u'_';
    }
    return QStringLiteral("Pavexa-Setup-") + safe + QStringLiteral(".exe");
}

}  // namespace pavexa
