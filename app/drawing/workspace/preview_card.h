#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include "app/drawing/model/form.h"
#include "app/widgets/controls.h"

class QLabel;
class QPushButton;

namespace pavexa {

class PreviewArea;

// "图纸预览": the status, the view switch, the zoom row, the preview area, the legend and the
// export block. It shows the workspace's state and hands user actions back through `Actions`.
class PreviewCard : public PanelCard {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(ViewId view)> switchView;
        std::function<void(int zoom)> setZoom;  // a percentage or kFitZoom
        std::function<void(const QString& size)> setPngSize;
        std::function<void(const QString& format)> exportAs;
        std::function<void()> exportPixelMap;
        std::function<void()> exportDrawingSet;
        std::function<void()> exportBom;
        std::function<void()> sendToEffect;
    };

    explicit PreviewCard(Actions actions, QWidget* parent = nullptr);

    void refresh(const DrawingState& state);

    QLabel* statusLabel() const { return status_; }
    QPushButton* viewButton(const QString& view) const { return views_.value(view); }
    QPushButton* zoomOutButton() const { return zoomOut_; }
    QPushButton* zoomInButton() const { return zoomIn_; }
    QPushButton* fitButton() const { return fit_; }
    QLabel* zoomLabel() const { return zoomText_; }
    PreviewArea* area() const { return area_; }
    QLabel* legendLabel() const { return legend_; }
    QLabel* exportHintLabel() const { return exportHint_; }
    SelectField* pngSizeSelect() const { return pngSize_; }
    // "svg", "png", "pdf", "pixelmap" for the pixel map, "set" for the drawing set, or "bom" for
    // the bill of materials.
    QPushButton* exportButton(const QString& format) const { return exports_.value(format); }
    QPushButton* sendButton() const { return send_; }

  private:
    QWidget* viewRow();
    QWidget* exportBlock();
    // The zoom row follows the percentage the area shows, the fitting one included.
    void showZoom();
    // Asks for the zoom step after the shown one, larger for a positive `direction`.
    void stepZoom(int direction);

    Actions actions_;
    QLabel* status_;
    QHash<QString, QPushButton*> views_;
    QPushButton* zoomOut_;
    QPushButton* zoomIn_;
    QPushButton* fit_;
    QLabel* zoomText_;
    PreviewArea* area_;
    QLabel* legend_;
    QLabel* exportHint_;
    SelectField* pngSize_;
    QHash<QString, QPushButton*> exports_;
    QPushButton* send_;
};

}  // namespace pavexa
