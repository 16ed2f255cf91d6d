#pragma once

#include <QByteArray>
#include <QDate>
#include <QFuture>

#include <optional>

#include "app/drawing/model/model.h"
#include "app/drawing/model/project_info.h"
#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"
#include "app/pricing/price_list.h"

namespace pavexa {

// What the window makes a proposal from: the design, the effect scene with its loaded media, and
// the price list in use (none: the proposal goes without prices). All copies, so the user may go
// on editing while it is made.
struct ProposalSource {
    DrawModel model;
    ProjectInfo project;
    QDate date;
    Scene scene;
    ResourceTable resources;
    std::optional<PriceList> prices;
};

// The steps of the progress the proposal's future reports: the mockup pictures take the first
// part, the pages the rest.
inline constexpr int kProposalProgressSteps = 1000;

// The proposal's PDF, made on a worker: the mockup (renderMockup of the scene, or the screen alone
// when the scene shows no site) at `mockupLongSide` pixels, then the pages. Reports progress from
// 0 to kProposalProgressSteps and a text saying what it is at; cancelling the future stops it at
// the next picture or page. Fails through the future as renderMockup and proposalPdf throw.
QFuture<QByteArray> renderProposal(ProposalSource source, int mockupLongSide);

// The long side of the mockup pictures: a full A4 width at about 300 dpi.
inline constexpr int kProposalMockupLongSide = 2400;

}  // namespace pavexa
