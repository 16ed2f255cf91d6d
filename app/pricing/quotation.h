#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "app/drawing/model/model.h"
#include "app/drawing/model/project_info.h"
#include "app/pricing/money.h"
#include "app/pricing/price_list.h"

namespace pavexa {

// One priced line: a line of the bill of materials (or its ordered steel weight, or a service)
// at a unit sell price.
struct QuoteLine {
    PriceKind kind;
    QString name;
    QString details;
    QString unit;
    double quantity = 0;  // as the bill of materials counts it, spares included
    int decimals = 0;     // of the quantity as shown and multiplied
    Money unitCost;
    Money unitPrice;   // cost × (1 + markup), to the cent
    Money amount;      // quantity × unit price, to the cent
    Money costAmount;  // quantity × unit cost, to the cent
    QString remark;
};

// A quotation: who it is for, its lines and totals in cents, and the terms it is made on.
struct Quotation {
    QString number;  // the date and the project's name: "20261217-东门广场"
    QDate date;
    QDate validUntil;
    ProjectInfo project;
    QList<QuoteLine> lines;
    Money subtotal;
    Money discount;  // subtotal × discount %
    Money tax;       // (subtotal − discount) × tax %
    Money total;     // subtotal − discount + tax
    Money costTotal;
    PriceTerms terms;
    bool example = false;  // priced from the built-in example prices
};

// Prices the model's bill of materials with `prices`: one line per bill of materials line of a
// priced kind (its quantity with spares), the steel as the weight of the stock bars ordered, and
// the services by display area or as one lump. Kinds without a cost are left off. Throws as
// billOfMaterials does.
Quotation makeQuotation(const DrawModel& model, const PriceList& prices, const ProjectInfo& project,
                        const QDate& date);

// The proposed file name of a quotation without extension: "<export name>-报价单".
QString quotationBaseName(const DrawModel& model);

}  // namespace pavexa
