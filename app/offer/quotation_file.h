#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include "app/drawing/model/model.h"
#include "app/drawing/model/project_info.h"
#include "app/pricing/price_list.h"

namespace pavexa {

// The quotation of the model for the project on `date`, as the XLSX workbook (报价单 and
// 成本核算) or the PDF (报价单 alone) that `path` names by its extension. Throws Failure as the
// writers do.
QByteArray quotationFileBytes(const DrawModel& model, const PriceList& prices, const ProjectInfo& project,
                              const QDate& date, const QString& path);

// Why `path` cannot take a quotation ("...报价单文件名应以 .xlsx 或 .pdf 结尾"), or nothing.
QString quoteOutputRefusal(const QString& path);

}  // namespace pavexa
