/*
 * Shows a clickable header above a content area that can be hidden. A left click on the header is
 * caught by an event filter, which passes the opposite of the current state to onToggled_ and
 * changes nothing itself. The fold moves when setOpen is called, which updates the flag, the
 * content's visibility and the chevron together.
 */
#include "app/widgets/collapsible_section.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/widgets/card_parts.h"
#include "app/widgets/theme.h"

namespace pavexa {

CollapsibleSection::CollapsibleSection(const QString& title, const QString& subtitle,
                                       std::function<void(bool open)> onToggled, QWidget* parent)
    : QWidget(parent), header_(new QWidget), content_(new QWidget), onToggled_(std::move(onToggled)) {
    header_->setObjectName(QStringLiteral("sectionHeader"));
    // Has the style paint this plain QWidget's background, so that the fill and border from the
    // sheet appear.
    header_->setAttribute(Qt::WA_StyledBackground);
    // The #sectionHeader selector keeps the border and fill off the labels inside the header.
    header_->setStyleSheet(
        QStringLiteral("#sectionHeader { background: #101828; border: 1px solid #263044;"
                       " border-radius: 8px; }"));
    header_->setCursor(Qt::PointingHandCursor);
    // Clicks on the labels inside also arrive here, because a plain QLabel leaves mouse events to
    // its parent.
    header_->installEventFilter(this);
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(10, 7, 10, 7);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto* titleLabel = new QLabel(title);
    titleLabel->setFont(theme::font(12, QFont::DemiBold));
    titleLabel->setStyleSheet(QStringLiteral("color: #B7C3D6; background: transparent; border: none;"));
    auto* subtitleLabel = new QLabel(subtitle);
    subtitleLabel->setFont(theme::font(10));
    subtitleLabel->setStyleSheet(QStringLiteral("color: #5E6A80; background: transparent; border: none;"));
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);
    headerLayout->addLayout(titles, 1);
    chevron_ = new QLabel;
    chevron_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    headerLayout->addWidget(chevron_);

    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 4, 0, 0);
    contentLayout_->setSpacing(10);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(header_);
    layout->addWidget(content_);
    // Must come after content_ and chevron_ exist. open_ is already false, but this call hides the
    // content and draws the first chevron.
    setOpen(false);
}

void CollapsibleSection::addWidget(QWidget* widget) {
    contentLayout_->addWidget(widget);
}

void CollapsibleSection::setOpen(bool open) {
    open_ = open;
    content_->setVisible(open);
    chevron_->setPixmap(chevron(open, devicePixelRatioF()));
}

bool CollapsibleSection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A closed section reports true, and open_ stays false until setOpen(true) is called. If
        // the owner does nothing, the section stays as it was.
        if (onToggled_) onToggled_(!open_);
        return true;
    }
    // Other events, including releases of other buttons, go on to the header as usual.
    return QWidget::eventFilter(watched, event);
}

}  // namespace pavexa
