/*
 * Builds the card for the selected screen's LED resolution, pitch, LED look and viewing distance,
 * and words the hint beneath them. Typed numbers leave through the editor state's setNum under the
 * field's form key, while the look's switch writes straight into the current screen. refresh()
 * goes the other way and derives the switch, the distance field's enabled state and the hint from
 * that screen.
 */
#include "app/effect/panels/led_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/effect/render/led_look.h"
#include "app/widgets/side_column.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

// A number with at most `decimals` decimals and no trailing zeros: "1.86", "10", "8.6".
QString shortNumber(double value, int decimals) {
    // Rounding comes first, then 'g' drops trailing zeros: 1.857 at 2 decimals becomes 186 / 100,
    // "1.86", and 10.0 becomes "10".
    const double scale = std::pow(10.0, decimals);
    return QString::number(std::round(value * scale) / scale, 'g', 12);
}

// What the LED look of the screen shows, or why it shows nothing.
QString ledHint(const ScreenConfig& screen) {
    // The cases run from most to least blocking, so each later one may rely on a positive
    // resolution.
    if (screen.ledW <= 0 || screen.ledH <= 0) return QStringLiteral("填写 LED 分辨率后，像素质感才会生效。");
    // The limit is mentioned just when the look is on; with it off, the hint below about switching
    // it on applies. The cell limit is divided by 10000 because 万 counts in ten thousands.
    if (!drawsLedLook(screen) && screen.ledLook)
        return QStringLiteral("LED 分辨率过高（每边至多 %1 点、共至多 %2 万点），按原画面显示。")
            .arg(kMaxLedGridSide)
            .arg(kMaxLedGridCells / 10000);
    const QString grid = QStringLiteral("画面按 %1 × %2 点重采样").arg(screen.ledW).arg(screen.ledH);
    if (!screen.ledLook) return QStringLiteral("开启后%1，显示为 LED 灯点。").arg(grid);
    // Written as a negation so that NaN also lands here, where no distance can be named.
    const double unresolved = unresolvedDistance(screen);
    if (!(unresolved > 0)) return grid + QStringLiteral("；灯点小于约 3 像素时淡出，放大画布可看清。");
    const QString pitch = QStringLiteral("点间距 P%1，约 %2 m 外人眼看不出灯点")
                              .arg(shortNumber(ledPitch(screen), 2), shortNumber(unresolved, 1));
    // With dots unresolved from 6.4 m, a viewing distance of 10 m takes this branch and 5 m the
    // one below.
    if (screen.viewingDistance >= unresolved) return pitch + QStringLiteral("：当前距离只显示分辨率。");
    return pitch + QStringLiteral("；灯点小于约 3 像素时淡出，放大画布可看清。");
}

// A field of the resolution row: its form key as object name, every edit typed into the editor.
QLineEdit* resolutionEdit(EditorState& state, const QString& key, const QString& placeholder) {
    auto* edit = new QLineEdit;
    edit->setObjectName(key);
    edit->setPlaceholderText(placeholder);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // textEdited fires for the user's typing but not for setText, so filling the field from code
    // does not come back as an edit. The lambda keeps a reference to the state, which must outlive
    // the field.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&state, key](const QString& text) { state.setNum(key, text); });
    return edit;
}

}  // namespace

LedCard::LedCard(EditorState& state) : StateCard(state, QStringLiteral("LED 像素")) {
    auto* resolution = new QWidget;
    auto* row = new QHBoxLayout(resolution);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* times = new QLabel(QStringLiteral("×"));
    times->setStyleSheet(QStringLiteral("color: #8A98B0; background: transparent;"));
    row->addWidget(resolutionEdit(state, QStringLiteral("ledW"), QStringLiteral("宽 / 点")), 1);
    row->addWidget(times);
    row->addWidget(resolutionEdit(state, QStringLiteral("ledH"), QStringLiteral("高 / 点")), 1);
    addChild(new FieldLabel(QStringLiteral("LED 分辨率"), resolution));
    addChild(numberField(QStringLiteral("点间距 mm"), QStringLiteral("pitchMm"),
                         [this](const QString& text) { state_.setNum(QStringLiteral("pitchMm"), text); }));
    look_ = new CheckRow(QStringLiteral("LED 像素质感"), false, [this](bool on) {
        state_.changeCurrent([on](ScreenConfig& screen) { screen.ledLook = on; });
    });
    look_->setObjectName(QStringLiteral("ledLook"));
    addChild(look_);
    distance_ =
        numberField(QStringLiteral("观看距离 m"), QStringLiteral("viewingDistance"),
                    [this](const QString& text) { state_.setNum(QStringLiteral("viewingDistance"), text); });
    addChild(distance_);
    hint_ = hint({});
    hint_->setObjectName(QStringLiteral("ledHint"));
    addChild(hint_);
    // Has to come last: refresh() uses the switch, the distance field and the hint label made
    // above.
    refresh();
}

void LedCard::refresh() {
    // With no screen selected the controls keep what they last showed.
    const ScreenConfig* screen = state_.current();
    if (!screen) return;
    look_->setValue(screen->ledLook);
    distance_->setEnabledField(screen->ledLook);
    setHintText(hint_, ledHint(*screen));
}

}  // namespace pavexa
