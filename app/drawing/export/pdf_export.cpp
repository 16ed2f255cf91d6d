#include "app/drawing/export/pdf_export.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/drawing/export/pdf_page_box.h"

namespace pavexa {

namespace {

constexpr double kA3LongSideMm = 420;
constexpr double kMinimumSideMm = 60;
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kCharacterWidth = 0.55;  // of the font size, per character
// Dashes are fixed on paper whatever the page scale.
constexpr double kPdfDashOnPt = 5;
constexpr double kPdfDashOffPt = 4;
// Texts are set at this size and scaled down, because font engines round small pixel sizes
// to whole points, which would move every glyph after the first.
constexpr int kFontSetSize = 100;

// The family of the TrueType font at `resource`, registered once per resource; nothing when
// the file is missing or no font.
std::optional<QString> embeddedFontFamily(const QString& resource) {
    static QMutex mutex;
    static QHash<QString, QString> families;
    QMutexLocker lock(&mutex);
    if (const auto known = families.constFind(resource); known != families.cend()) return *known;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList registered = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (registered.isEmpty()) return std::nullopt;
    families.insert(resource, registered.first());
    return registered.first();
}

// Draws each operation with the painter in points, y downwards from the top of the page.
class PdfOpWriter final : public DrawOpVisitor {
  public:
    PdfOpWriter(QPainter& painter, double scale, const QString& fontFamily)
        : painter_(painter), k_(scale), font_(fontFamily) {
        font_.setPixelSize(kFontSetSize);
        font_.setHintingPreference(QFont::PreferNoHinting);
        font_.setKerning(false);
    }

    void visit(const LineOp& op) override {
        strokeLine(op.x1, op.y1, op.x2, op.y2, op.color, op.strokeWidth, op.dashed);
    }

    void visit(const RectOp& op) override {
        const QRectF rect(op.x * k_, op.y * k_, op.w * k_, op.h * k_);
        if (op.fill) painter_.fillRect(rect, color(*op.fill));
        painter_.setPen(pen(op.color, op.strokeWidth));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(rect);
    }

    void visit(const TextOp& op) override {
        const double size = op.size * k_;
        painter_.save();
        painter_.translate(estimatedTextStart(op.x * k_, size, op.text, op.anchor), op.y * k_);
        painter_.scale(size / kFontSetSize, size / kFontSetSize);
        painter_.setFont(font_);
        painter_.setPen(color(op.color));
        painter_.drawText(QPointF(0, 0), op.text);
        painter_.restore();
    }

    void visit(const ArrowOp& op) override {
        strokeLine(op.x1, op.y1, op.x2, op.y2, kArrowColor, kArrowStrokeWidth, false);
        const double dx = op.vertical ? 0 : (op.x2 >= op.x1 ? 1 : -1);
        const double dy = op.vertical ? (op.y2 >= op.y1 ? 1 : -1) : 0;
        triangle(op.x1, op.y1, dx, dy);
        triangle(op.x2, op.y2, -dx, -dy);
    }

  private:
    static QColor color(const QString& text) {
        try {
            return hexColor(text).toRgb();
        } catch (const std::invalid_argument&) {
            throw Failure(QStringLiteral("图纸中的颜色无效：%1").arg(text));
        }
    }

    QPen pen(const QString& colorText, double width) const {
        QPen pen(color(colorText), width * k_);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    void strokeLine(double x1, double y1, double x2, double y2, const QString& colorText, double width,
                    bool dashed) {
        QPen linePen = pen(colorText, width);
        if (dashed) {
            // Qt measures dashes in pen widths (a zero width counts as one).
            const double unit = linePen.widthF() > 0 ? linePen.widthF() : 1;
            linePen.setDashPattern({kPdfDashOnPt / unit, kPdfDashOffPt / unit});
        }
        painter_.setPen(linePen);
        painter_.drawLine(QPointF(x1 * k_, y1 * k_), QPointF(x2 * k_, y2 * k_));
    }

    void triangle(double x, double y, double dx, double dy) {
        QPainterPath head;
        head.moveTo((x + kArrowTipInset * dx) * k_, (y + kArrowTipInset * dy) * k_);
        head.lineTo((x + kArrowBaseInset * dx - kArrowHalfBase * dy) * k_,
                    (y + kArrowBaseInset * dy + kArrowHalfBase * dx) * k_);
        head.lineTo((x + kArrowBaseInset * dx + kArrowHalfBase * dy) * k_,
                    (y + kArrowBaseInset * dy - kArrowHalfBase * dx) * k_);
        head.closeSubpath();
        painter_.fillPath(head, color(kArrowColor));
    }

    QPainter& painter_;
    double k_;
    QFont font_;
};

}  // namespace

PdfPage pdfPageFor(double docWidth, double docHeight) {
    PdfPage page;
    const double longer = std::max(docWidth, docHeight);
    page.widthMm = std::max(kMinimumSideMm, docWidth * kA3LongSideMm / longer);
    page.heightMm = std::max(kMinimumSideMm, docHeight * kA3LongSideMm / longer);
    page.widthPt = page.widthMm * kPointsPerMm;
    page.heightPt = page.heightMm * kPointsPerMm;
    page.scale = page.widthPt / docWidth;
    return page;
}

qsizetype estimatedCharacterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return count;
}

double estimatedTextStart(double xPt, double sizePt, const QString& text, const QString& anchor) {
    const double width = sizePt * estimatedCharacterCount(text) * kCharacterWidth;
    if (anchor == QLatin1String("start")) return xPt;
    if (anchor == QLatin1String("end")) return xPt - width;
    return xPt - width / 2;
}

QByteArray writePdf(const DrawDoc& doc, const QString& fontResource) {
    const std::optional<QString> family = embeddedFontFamily(fontResource);
    if (!family) throw Failure(QStringLiteral("无法读取字体文件 %1").arg(fontResource));

    const PdfPage page = pdfPageFor(doc.width(), doc.height());
    if (!std::isfinite(page.scale) || page.scale <= 0) throw Failure(QStringLiteral("图纸尺寸无效"));
    // The writer takes whole points; take the next whole size up and set the exact box afterwards.
    const QSize wholePoints(static_cast<int>(std::ceil(page.widthPt)),
                            static_cast<int>(std::ceil(page.heightPt)));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("pavexa"));
        writer.setPageLayout(QPageLayout(QPageSize(wholePoints, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(72);  // one device unit is one point
        QPainter painter;
        if (!painter.begin(&writer)) throw Failure(QStringLiteral("无法创建 PDF 文件"));
        // The writer flips y against its whole-point height; the exact page is lower by the rest.
        painter.translate(0, wholePoints.height() - page.heightPt);
        PdfOpWriter opWriter(painter, page.scale, *family);
        try {
            for (const auto& op : doc.ops())
                op->accept(opWriter);
        } catch (...) {
            painter.end();
            throw;
        }
        if (!painter.end()) throw Failure(QStringLiteral("PDF 文件写入失败"));
    }
    std::optional<QByteArray> exact = withExactPageBox(buffer.data(), page.widthPt, page.heightPt);
    if (!exact) throw Failure(QStringLiteral("PDF 文件写入失败"));
    return *exact;
}

QFuture<QByteArray> renderPdf(const DrawDoc& doc) {
    return QtConcurrent::run([doc] { return writePdf(doc); });
}

}  // namespace pavexa
