/*
 * Prices a model and writes the quotation in the format its path asks for, and tells whether a
 * path's extension is one of the two meant for it.
 */
#include "app/offer/quotation_file.h"

#include <QFileInfo>

#include "app/offer/quotation_pdf.h"
#include "app/pricing/quotation_tables.h"

namespace pavexa {

QByteArray quotationFileBytes(const DrawModel& model, const PriceList& prices, const ProjectInfo& project,
                              const QDate& date, const QString& path) {
    const Quotation quotation = makeQuotation(model, prices, project, date);
    if (QFileInfo(path).suffix().toLower() == u"pdf") return quotationPdf(quotation);
    // Any other extension lands here, even none; quoteOutputRefusal is what tells such names
    // apart.
    return quotationXlsx(quotation);
}

QString quoteOutputRefusal(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"xlsx" || extension == u"pdf") return {};
    return QStringLiteral("无法写入“%1”：报价单文件名应以 .xlsx 或 .pdf 结尾").arg(path);
}

}  // namespace pavexa
