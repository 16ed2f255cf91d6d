#pragma once

#include <QObject>
#include <QString>

namespace pavexa {

// The zoom the user chose for the canvas: one of kZoomChoices ("fit" or a percentage). It is a
// way of looking at the scene, not part of it, so it lives with the workspace's views: the
// header's select and Ctrl+wheel set it, the canvas area scales by it.
class ZoomChoice : public QObject {
    Q_OBJECT
  public:
    explicit ZoomChoice(QObject* parent = nullptr) : QObject(parent) {}

    const QString& value() const { return value_; }
    // Takes `zoom` (empty means "fit") and tells the views when it differs.
    void set(const QString& zoom);

  signals:
    void changed();

  private:
    QString value_ = QStringLiteral("fit");
};

}  // namespace pavexa
