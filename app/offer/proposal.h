#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

#include "app/core/fonts.h"
#include "app/drawing/model/model.h"
#include "app/drawing/model/project_info.h"
#include "app/offer/mockup_pictures.h"
#include "app/pricing/quotation.h"

namespace pavexa {

// What a proposal is made of.
struct ProposalInputs {
    DrawModel model;
    ProjectInfo project;
    QDate date;
    MockupPictures mockup;
    std::optional<Quotation> quotation;  // none: the proposal goes without prices
};

// The sections of a proposal in order, as its table of contents names them.
inline const QString kProposalLabel = QStringLiteral("方案书");

// The proposal as one A4 portrait PDF for the customer: a cover (project, customer, date, the
// mockup large, a caption saying when it is the screen alone), the table of contents with page
// numbers, 项目概况, 技术参数, 效果图 (day, night when there is one, then a close view of every
// screen), 结构图纸 (every view scaled to fill its page, turned when it is wide; a view that cannot
// be drawn keeps its page, which says why), 物料清单 and 报价 (unless there is no quotation). Pictures go in
// as JPEG; the bundled font is embedded and texts stay text. `pageDone` hears of every page drawn and may
// throw to stop. Throws Failure as PdfDocument does.
using ProposalStep = std::function<void(int page, int pageCount)>;
QByteArray proposalPdf(const ProposalInputs& inputs, const QString& fontResource = kUiFontResource,
                       const ProposalStep& pageDone = {});

// The proposed file name without extension: "<export name>-方案书".
QString proposalBaseName(const DrawModel& model);

}  // namespace pavexa
