/*
 * Builds the quotation card once, in the constructor: a header that carries the price label, a row
 * of three buttons that share the width equally, and a note below them. Presses go straight to the
 * callbacks handed in. After that only refresh() changes the card, so it has to be called once
 * before the header names a price list.
 */
#include "app/drawing/workspace/offer_card.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/pricing/price_list.h"
#include "app/widgets/card_parts.h"
#include "app/widgets/theme.h"

namespace pavexa {

OfferCard::OfferCard(Actions actions, QWidget* parent) : PanelCard(QString(), nullptr, parent) {
    titleLabel()->hide();
    setFixedWidth(340);
    prices_ = styledLabel(QString(), 11, theme::kHintText);
    prices_->setObjectName(QStringLiteral("pricesInUse"));
    addChild(cardHeader(CardIcon::Grid, QStringLiteral("报价"), prices_));
    // Each callback is moved into its button, so the card itself keeps no Actions.
    edit_ = new SideButton(QStringLiteral("价格表"), std::move(actions.editPrices));
    edit_->setObjectName(QStringLiteral("editPrices"));
    quotation_ = new SideButton(QStringLiteral("导出报价单"), std::move(actions.exportQuotation));
    quotation_->setObjectName(QStringLiteral("exportQuotation"));
    proposal_ = new SideButton(QStringLiteral("导出方案书"), std::move(actions.exportProposal));
    proposal_->setObjectName(QStringLiteral("exportProposal"));
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (SideButton* button : {edit_, quotation_, proposal_}) {
        button->setMinimumHeight(34);
        layout->addWidget(button, 1);
    }
    addChild(line);
    addChild(note(
        QStringLiteral("报价单可存为 XLSX 或 PDF；方案书为 A4 PDF，含效果图、结构图纸、物料清单和报价。")));
}

// The price list button is not tied to busy and stays enabled during an export.
void OfferCard::refresh(const PriceList& prices, bool busy) {
    const QString text = prices.example ? kExamplePricesMark : QStringLiteral("我的价格表");
    if (prices_->text() != text) prices_->setText(text);
    quotation_->setEnabled(!busy);
    proposal_->setEnabled(!busy);
}

}  // namespace pavexa
