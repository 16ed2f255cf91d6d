/*
 * Has osslsigncode check an installer, takes the signer's common name from its text report and
 * starts the file only when that name equals the publisher. Each step answers with an error text,
 * and an empty one lets the next step run. The report is parsed in layers: the subject line is cut
 * out, split into attributes while still escaped, and only then are the values unescaped.
 */
#include "app/services/update/installer_launch_qt.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace pavexa {

namespace {

// Bounds the wait for the check to finish, not the wait for the program to start.
constexpr int kVerifyTimeoutMs = 60'000;

// osslsigncode prints names in OpenSSL's one-line form ("/C=CN/O=Pavexa Ltd/CN=pavexa"): a "/"
// or "=" inside a value is escaped with a backslash, bytes above ASCII as "\xHH".
QString unescapeOneline(QByteArrayView raw) {
    // Collects bytes rather than characters, because one UTF-8 character can span several escapes:
    // "\xE4\xBD\xA0" is three bytes but a single Chinese character.
    QByteArray bytes;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (raw[i] != '\\' || i + 1 >= raw.size()) {
            bytes.append(raw[i]);
            continue;
        }
        bool ok = false;
        // Two digits must follow the "x". Otherwise ok stays false and the character after the
        // backslash is taken literally, so "\/" becomes "/".
        const int byte =
            raw[i + 1] == 'x' && i + 3 < raw.size() ? raw.sliced(i + 2, 2).toByteArray().toInt(&ok, 16) : 0;
        if (ok) {
            bytes.append(char(byte));
            // Together with the loop's own step this passes the four characters of "\xHH".
            i += 3;
        } else {
            bytes.append(raw[++i]);
        }
    }
    return QString::fromUtf8(bytes);
}

// The attributes of a one-line name in order, as (type, value); separators inside a value are
// escaped and so never split it.
QList<std::pair<QString, QString>> onelineAttributes(const QString& name) {
    // For example "/C=CN/O=A\/B/CN=pavexa" gives (C, CN), (O, A/B) and (CN, pavexa).
    QList<std::pair<QString, QString>> attributes;
    const QByteArray raw = name.toUtf8();
    qsizetype start = 0;
    qsizetype equals = -1;
    // Runs one position past the end, so that the last attribute, which no "/" follows, is closed
    // as well.
    for (qsizetype i = 0; i <= raw.size(); ++i) {
        if (i < raw.size() && raw[i] == '\\') {
            ++i;
        } else if (i < raw.size() && raw[i] == '=' && equals < 0) {
            // Only the first "=" of a piece separates type from value; a later one belongs to the
            // value.
            equals = i;
        } else if (i == raw.size() || raw[i] == '/') {
            // Drops pieces without a type, such as the empty one before the leading "/".
            if (equals > start)
                attributes.append({QString::fromUtf8(raw.mid(start, equals - start)).trimmed(),
                                   unescapeOneline(QByteArrayView(raw).sliced(equals + 1, i - equals - 1))});
            start = i + 1;
            equals = -1;
        }
    }
    return attributes;
}

class OsslsigncodeLauncher final : public InstallerLauncher {
  public:
    explicit OsslsigncodeLauncher(QString trustedCaFile) : trustedCaFile_(std::move(trustedCaFile)) {}

    std::string verifyAndStart(const std::string& path, const std::string& publisher) override {
        const QString file = QString::fromStdString(path);
        QString error = verify(file, QString::fromStdString(publisher));
        // The start is reached only when verify returned no error.
        if (error.isEmpty()) error = startDetached(file);
        return error.toStdString();
    }

  private:
    QString verify(const QString& file, const QString& publisher) const {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("osslsigncode"));
        if (program.isEmpty()) return QStringLiteral("找不到签名校验程序 osslsigncode，无法确认安装包的来源");

        QStringList arguments{QStringLiteral("verify"), QStringLiteral("-in"), file};
        if (!trustedCaFile_.isEmpty()) arguments << QStringLiteral("-CAfile") << trustedCaFile_;
        QProcess process;
        // Standard output and error are read as one report, and the empty standard input keeps the
        // program from waiting for an answer.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForStarted())
            return QStringLiteral("无法运行签名校验程序：%1").arg(process.errorString());
        if (!process.waitForFinished(kVerifyTimeoutMs)) {
            process.kill();
            // Waits for the killed process to end before the QProcess is destroyed.
            process.waitForFinished();
            return QStringLiteral("签名校验超时");
        }
        const QString report = QString::fromUtf8(process.readAll());
        // A clean exit and the success line are both required; neither is accepted alone.
        const bool valid = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                           report.contains(QStringLiteral("Signature verification: ok"));
        if (!valid) return QStringLiteral("安装包没有有效的代码签名");
        const QString signer = signerCommonName(report);
        if (signer.isEmpty()) return QStringLiteral("无法确定安装包的签名者");
        // The comparison is exact, including upper and lower case.
        if (signer != publisher) return QStringLiteral("安装包的签名者“%1”不是“%2”").arg(signer, publisher);
        return {};
    }

    static QString startDetached(const QString& file) {
        QProcess process;
        process.setProgram(file);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // Success means that the process was started, not that the installation went through.
        if (!process.startDetached())
            return QStringLiteral("无法启动安装程序：%1").arg(process.errorString());
        return {};
    }

    QString trustedCaFile_;
};

}  // namespace

QString signerCommonName(const QString& verifyReport) {
    const qsizetype section = verifyReport.indexOf(QStringLiteral("Signer's certificate:"));
    if (section < 0) return {};
    // Searching from the heading onwards skips subjects printed earlier in the report.
    const qsizetype subjectAt = verifyReport.indexOf(QStringLiteral("Subject:"), section);
    if (subjectAt < 0) return {};
    const qsizetype lineEnd = verifyReport.indexOf(u'\n', subjectAt);
    // The 8 is the length of "Subject:". Without a line break the length is -1, which takes the
    // rest of the report.
    const QString subject =
        verifyReport.mid(subjectAt + 8, lineEnd < 0 ? -1 : lineEnd - subjectAt - 8).trimmed();
    // Several common names make the signer ambiguous, and none makes it nobody.
    QString commonName;
    int found = 0;
    for (const auto& [type, value] : onelineAttributes(subject)) {
        if (type == QLatin1String("CN")) {
            commonName = value;
            ++found;
        }
    }
    // An empty name makes verify refuse the installer.
    return found == 1 ? commonName : QString();
}

std::unique_ptr<InstallerLauncher> makeOsslsigncodeLauncher(const QString& trustedCaFile) {
    return std::make_unique<OsslsigncodeLauncher>(trustedCaFile);
}

std::unique_ptr<InstallerLauncher> makePlatformInstallerLauncher() {
    return makeOsslsigncodeLauncher();
}

}  // namespace pavexa
