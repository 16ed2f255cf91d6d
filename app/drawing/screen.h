#pragma once

#include <QWidget>

namespace pavexa {

// The structure drawing workspace.
class DrawingScreen : public QWidget {
    Q_OBJECT
public:
    explicit DrawingScreen(QWidget* parent = nullptr);
};

}  // namespace pavexa
