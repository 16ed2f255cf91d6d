#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/services/update/installer_launch.h"
#include "app/services/update/updater_info.h"
#include "app/services/update/updater_result.h"
#include "app/services/update/updater_settings.h"
#include "app/services/update/updater_version.h"

namespace pavexa {

// Keeps the program up to date: reads the release manifest, downloads the installer into a
// temporary folder and starts it once its signature checks out. Every outcome is also sent on
// `results`, always through the event loop and only after the operation that sent it has
// returned to its caller, so callers can settle their own state before any listener reacts.
// Nothing here throws: every failure becomes a result with status `error`.
class Updater : public QObject {
    Q_OBJECT
  public:
    using CheckDone = std::function<void(const std::optional<UpdateInfo>& info)>;
    using DownloadDone = std::function<void(const std::optional<QString>& path)>;
    using InstallDone = std::function<void(bool started)>;

    static constexpr std::chrono::milliseconds kManifestConnectTimeout{15'000};
    static constexpr std::chrono::milliseconds kInstallerConnectTimeout{20'000};
    static constexpr qsizetype kManifestLimit = 1024 * 1024;

    // The shared service, created on first use from the environment's settings and never destroyed.
    static Updater& instance();

    Updater(UpdateSettings settings, std::shared_ptr<InstallerLauncher> launcher, QObject* parent = nullptr);

    const UpdateSettings& settings() const { return settings_; }
    const QString& currentVersion() const { return currentVersion_; }
    void setCurrentVersion(const QString& version) { currentVersion_ = version; }
    bool busy() const { return busy_; }
    const std::optional<UpdateInfo>& latestInfo() const { return latestInfo_; }
    // Receives the download progress as a fraction, when the server declared the length.
    void setOnProgress(std::function<void(double fraction)> onProgress) {
        onProgress_ = std::move(onProgress);
    }

    // The last successful check found a version newer than `currentVersion`.
    bool hasUpdate() const;

    // Fetches the manifest; `done` gets the new `latestInfo`, or nothing on failure. While busy
    // it gets the current `latestInfo` at once and no result is sent.
    void check(CheckDone done = {});
    // Downloads the installer of `latestInfo`; `done` gets its full path, or nothing on failure.
    // Without `latestInfo`, or while busy, `done` gets nothing at once and no result is sent.
    void download(DownloadDone done = {});
    // Verifies the installer at `path` and starts it; `done` learns whether it was started.
    void install(const QString& path, InstallDone done = {});

    // Closes the result stream for good; later results go nowhere.
    void dispose();

  signals:
    void results(const pavexa::UpdateResult& result);

  private:
    void send(UpdateResult result);
    void finishCheck(const std::optional<UpdateInfo>& info, const QString& error, const CheckDone& done);
    void finishDownload(const QString& path, const QString& error, const DownloadDone& done);

    UpdateSettings settings_;
    std::shared_ptr<InstallerLauncher> launcher_;
    QString currentVersion_;
    bool busy_ = false;
    bool disposed_ = false;
    std::optional<UpdateInfo> latestInfo_;
    std::function<void(double)> onProgress_;
};

}  // namespace pavexa
