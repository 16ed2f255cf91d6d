/*
 * Sets up application-wide services and the look first, then fills the host's window with the
 * frame, whose widgets are thus created with theme and translations already in place.
 */
#include "app/main.h"

#include <QApplication>
#include <QDir>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include "app/core/fonts.h"
#include "app/core/version.h"
#include "app/effect/scene/frame_folder.h"
#include "app/frame/led_app.h"
#include "app/services/dialogs/qt_translations.h"
#include "app/services/update/updater.h"
#include "app/services/window/window_controls.h"
#include "app/widgets/theme.h"

namespace pavexa {

void main(QWidget& window, const QStringList& /*args*/) {
    registerBundledFonts();
    // Frame folders of runs that crashed or were killed would stay in the temporary folder for good.
    QThreadPool::globalInstance()->start([] { sweepLeftFrameFolders(QDir::tempPath()); });
    WindowControls::instance().initialize();
    Updater::instance().setCurrentVersion(QString::fromLatin1(kCurrentVersion));
    // The cast gives null when the running application object is not a QApplication; theme and
    // translations are then skipped and the frame is still built.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        applyAppTheme(*app);
        installQtTranslations(*app);
    }

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new LedApp(&window));
}

}  // namespace pavexa
