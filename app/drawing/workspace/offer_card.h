#pragma once

#include <functional>

#include "app/widgets/controls.h"

class QLabel;

namespace pavexa {

struct PriceList;

// "报价": which price list prices the offer (the user's or the example prices) and the buttons
// "价格表", "导出报价单" and "导出方案书". Hands every press back through `Actions`.
class OfferCard : public PanelCard {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> editPrices;
        std::function<void()> exportQuotation;
        std::function<void()> exportProposal;
    };

    explicit OfferCard(Actions actions, QWidget* parent = nullptr);

    // `busy`: an export runs, so the export buttons wait.
    void refresh(const PriceList& prices, bool busy);

    QLabel* pricesLabel() const { return prices_; }
    SideButton* pricesButton() const { return edit_; }
    SideButton* quotationButton() const { return quotation_; }
    SideButton* proposalButton() const { return proposal_; }

  private:
    QLabel* prices_;
    SideButton* edit_;
    SideButton* quotation_;
    SideButton* proposal_;
};

}  // namespace pavexa
