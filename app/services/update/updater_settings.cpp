#include "app/services/update/updater_settings.h"

#include <QHostAddress>
#include <QtGlobal>

namespace pavexa {

namespace {

QString setting(const char* name, const char* fallback) {
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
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

UpdateSettings UpdateSettings::fromEnvironment() {
    UpdateSettings settings;
    settings.manifestUrl = QUrl(setting("PAVEXA_UPDATE_URL", kDefaultManifestUrl));
    settings.publisher = setting("PAVEXA_UPDATE_PUBLISHER", kDefaultPublisher);
    return settings;
}

bool isAllowedUpdateUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https")) return true;
    return scheme == QStringLiteral("http") && isLoopbackHost(url.host());
}

QString installerFileName(const QString& version) {
    QString safe = version;
    for (QChar& c : safe) {
        if (!isSafeFileNameChar(c)) c = u'_';
    }
    return QStringLiteral("Pavexa-Setup-") + safe + QStringLiteral(".exe");
}

}  // namespace pavexa
